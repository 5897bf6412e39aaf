// Montgomery kernels with MULX, ADCX and ADOX (BMI2 and ADX): every row of
// products runs two independent carry chains, CF for the low halves and OF
// for the high halves, so that the additions of a row do not wait on each
// other. For n a multiple of 8 (the squaring, the reduction and
// tev_bn_mulx8x_mont) a row is eight products on an eight-limb window of T
// held in %r8..%r15, which moves up one limb per row: three instructions per
// product, with one load and one store of T per row. tev_bn_mulx4x_mont
// (n a multiple of 4) keeps 4-limb blocks. n is at most 128. Working values
// live in a stack frame; nothing branches on or is addressed by an
// operand's value.
#include "crypto/tev-primitives/montgomery_x86_64_macros.h"

.text

// void tev_bn_mulx4x_mont(Limb* r, const Limb* a, const Limb* b,
//                         const Limb* m, Limb n0, size_t n)
// r = a*b*R^-1 mod m. Row i adds a*b_i and q*m (q = T_0*n0, taken from the
// first block once a*b_i has passed it) to T block by block, with the block
// in %r10..%r13 and each product's carry folded into one limb (%rdi for
// a*b_i, %r8 for q*m), and stores the block one limb down, dropping the zero
// low limb. T < 2m between rows. %rcx walks a and %r9 walks m; the block of
// T lies at %rcx + %rsi; T_(n+2) at 16(%rbp) stays zero for the folds.
// Stack: 24 b_i's address, 32 n0, 40 q, 48 b_i, 56 the start of a.
TEV_FUNCTION(tev_bn_mulx4x_mont)
  MUL_FRAME_ENTER
  mov %rbx, 24(%rsp)
  mov %r8, 32(%rsp)
  mov %rax, 16(%rbp)
  lea (%rsi,%r9,8), %rax
  mov %rax, 56(%rsp)
  mov %rsi, %rax
  mov %rbp, %rsi
  sub %rax, %rsi
  lea (%r15,%r9,8), %r15
.Lmulx_row:
  mov 24(%rsp), %rax
  mov (%rax), %rdx
  mov %rdx, 48(%rsp)
  mov 56(%rsp), %rcx
  mov %r15, %r9
  LOAD4 0
  MULX_ROW4 %rcx, 16(%rbp), %rdi, %rbx, %r14, 16(%rbp)
  mov %r10, %rdx
  imul 32(%rsp), %rdx
  mov %rdx, 40(%rsp)
  MULX_ROW4 %r9, 16(%rbp), %r8, %rbx, %r14, 16(%rbp)
  STORE4 -8
  lea 32(%rcx), %rcx
  lea 32(%r9), %r9
  lea (%rcx,%rsi), %rax
  cmp %rbp, %rax
  je .Lmulx_top
.Lmulx_block:
  LOAD4 0
  mov 48(%rsp), %rdx
  MULX_ROW4 %rcx, %rdi, %rdi, %rbx, %r14, 16(%rbp)
  mov 40(%rsp), %rdx
  MULX_ROW4 %r9, %r8, %r8, %rbx, %r14, 16(%rbp)
  STORE4 -8
  lea 32(%rcx), %rcx
  lea 32(%r9), %r9
  lea (%rcx,%rsi), %rax
  cmp %rbp, %rax
  jne .Lmulx_block
.Lmulx_top:
  // Column n: T_n and both folded carries; its carry is the new top limb.
  mov (%rbp), %r10
  xor %r11d, %r11d
  add %rdi, %r10
  adc $0, %r11
  add %r8, %r10
  adc $0, %r11
  mov %r10, -8(%rbp)
  mov %r11, (%rbp)
  addq $8, 24(%rsp)
  mov 24(%rsp), %rax
  cmp 16(%rsp), %rax
  jne .Lmulx_row

  // -n from the start and end of a, and the end of m, for FINAL_SUB.
  mov %rbp, %rax
  sub %rsi, %rax
  mov 56(%rsp), %r9
  sub %rax, %r9
  sar $3, %r9
  mov %r9, %rax
  neg %rax
  lea (%r15,%rax,8), %r15
  mov 8(%rsp), %rdi
  mov (%rbp), %rax
  FINAL_SUB
  FRAME_LEAVE
  ret
TEV_FUNCTION_END(tev_bn_mulx4x_mont)

// One row of an eight-row pass: the eight limbs w0..w7 of the window (in
// registers) += %rdx * the eight limbs of m at %rcx, on the two carry chains
// (CF for the low halves, OF for the high halves, both clear on entry). The
// row's top limb, high half of the last product plus both chains' carries,
// lands in w0's register once w0 is done with: the window moves up one limb.
// `store` writes the finished low limb w0 to T at `toff` bytes from
// %rcx + %rdi first (%rdi is the distance from the source to the limbs of T
// under the window). The MULX operands take a base register only: with an
// index register MULX decodes into more work on some processors (Zen 3 runs
// the row about 1.5 times slower). The window plus
// one 8-limb by 1-limb product plus one limb of T stays below 2^576, so the
// top limb cannot overflow. %rsi is zero; %rax and %rbx are scratch.
.macro RED8_ROW store, toff, w0, w1, w2, w3, w4, w5, w6, w7
  mulx 0(%rcx), %rax, %rbx
  adcx %rax, \w0
  adox %rbx, \w1
.if \store
  mov \w0, \toff(%rcx,%rdi)
.endif
  mulx 8(%rcx), %rax, %rbx
  adcx %rax, \w1
  adox %rbx, \w2
  mulx 16(%rcx), %rax, %rbx
  adcx %rax, \w2
  adox %rbx, \w3
  mulx 24(%rcx), %rax, %rbx
  adcx %rax, \w3
  adox %rbx, \w4
  mulx 32(%rcx), %rax, %rbx
  adcx %rax, \w4
  adox %rbx, \w5
  mulx 40(%rcx), %rax, %rbx
  adcx %rax, \w5
  adox %rbx, \w6
  mulx 48(%rcx), %rax, %rbx
  adcx %rax, \w6
  adox %rbx, \w7
  mulx 56(%rcx), %rax, \w0
  adcx %rax, \w7
  adox %rsi, \w0
  adcx %rsi, \w0
.endm

// Row k of a pass's first block: q_k = w0*n0 (kept at 64+8k(%rsp)) makes
// the window's low limb vanish.
.macro RED8_FIRST k, w0, w1, w2, w3, w4, w5, w6, w7
  mov \w0, %rdx
  imul 16(%rsp), %rdx
  mov %rdx, 64+8*\k(%rsp)
  xor %esi, %esi
  RED8_ROW 0, 0, \w0, \w1, \w2, \w3, \w4, \w5, \w6, \w7
.endm

// Row k of a later block: T's own limb under the window's low limb joins the
// OF chain, and the low limb is final.
.macro RED8_NEXT k, w0, w1, w2, w3, w4, w5, w6, w7
  mov 64+8*\k(%rsp), %rdx
  xor %esi, %esi
  adox 8*\k(%rcx,%rdi), \w0
  RED8_ROW 1, 8*\k, \w0, \w1, \w2, \w3, \w4, \w5, \w6, \w7
.endm

.macro RED8_BLOCK row
  \row 0, %r8, %r9, %r10, %r11, %r12, %r13, %r14, %r15
  \row 1, %r9, %r10, %r11, %r12, %r13, %r14, %r15, %r8
  \row 2, %r10, %r11, %r12, %r13, %r14, %r15, %r8, %r9
  \row 3, %r11, %r12, %r13, %r14, %r15, %r8, %r9, %r10
  \row 4, %r12, %r13, %r14, %r15, %r8, %r9, %r10, %r11
  \row 5, %r13, %r14, %r15, %r8, %r9, %r10, %r11, %r12
  \row 6, %r14, %r15, %r8, %r9, %r10, %r11, %r12, %r13
  \row 7, %r15, %r8, %r9, %r10, %r11, %r12, %r13, %r14
.endm

// Final subtraction for n a multiple of 8, eight limbs a step: writes T - m,
// or T when T < m, to r. T is n limbs ending at %rbp with the extra top limb
// %rax (0 or 1), T < 2m; m ends at %r15, r starts at %rdi, %r9 = -n. The
// choice is one flag, kept through the second loop (LEA and JRCXZ leave the
// flags alone) and applied to every limb with CMOV. Clobbers %rax, %rcx,
// %rdx, %r10.
.macro FINAL_SUB8 name
  mov %r9, %rcx
  neg %rcx
  lea (%rdi,%rcx,8), %r10
  mov %r9, %rcx
  clc
.L\name\()_sub:
  .irp off, 0, 8, 16, 24, 32, 40, 48, 56
  mov \off(%rbp,%rcx,8), %rdx
  sbb \off(%r15,%rcx,8), %rdx
  mov %rdx, \off(%r10,%rcx,8)
  .endr
  lea 8(%rcx), %rcx
  jrcxz .L\name\()_sub_done
  jmp .L\name\()_sub
.L\name\()_sub_done:
  // top - borrow: CF set exactly when T < m (keep T).
  sbb $0, %rax
  mov %r9, %rcx
.L\name\()_select:
  .irp off, 0, 8, 16, 24, 32, 40, 48, 56
  mov \off(%r10,%rcx,8), %rdx
  cmovc \off(%rbp,%rcx,8), %rdx
  mov %rdx, \off(%r10,%rcx,8)
  .endr
  lea 8(%rcx), %rcx
  jrcxz .L\name\()_select_done
  jmp .L\name\()_select
.L\name\()_select_done:
.endm

// The eight-limb window %r8..%r15 loaded from / stored to T at base + dist.
.macro WINDOW_LOAD base, dist
  mov 0(\base,\dist), %r8
  mov 8(\base,\dist), %r9
  mov 16(\base,\dist), %r10
  mov 24(\base,\dist), %r11
  mov 32(\base,\dist), %r12
  mov 40(\base,\dist), %r13
  mov 48(\base,\dist), %r14
  mov 56(\base,\dist), %r15
.endm
.macro WINDOW_STORE base, dist
  mov %r8, 0(\base,\dist)
  mov %r9, 8(\base,\dist)
  mov %r10, 16(\base,\dist)
  mov %r11, 24(\base,\dist)
  mov %r12, 32(\base,\dist)
  mov %r13, 40(\base,\dist)
  mov %r14, 48(\base,\dist)
  mov %r15, 56(\base,\dist)
.endm

// Montgomery reduction of the 2n-limb T at %rbx, eight rows per pass, with
// an eight-limb window of T in %r8..%r15 that moves up one limb per row.
// Pass i (i = 0, 8, ..., n-8) loads T_i..T_(i+7), computes q_i..q_(i+7) in
// its first block and keeps them on the stack; each later block runs the
// eight rows over the next eight limbs of m, taking in T's limbs under the
// window and writing back the finished ones. After the last block the
// window (the rows' top limbs) is added to T_(i+n)..T_(i+n+7) with the
// previous pass's carry, whose own carry (into T_(i+n+8)) waits at 24(%rsp).
// Then the final subtraction of T_n..T_(2n-1) into r. %rcx walks m, and
// %rdi is the distance from m to the limbs of T under the window (see
// RED8_ROW). Expects %r9 = n, %r15 = end of m, %r8 = n0, %rbx = T, r at
// 8(%rsp); uses 16..127(%rsp).
// Clobbers every register but %rsp.
.macro MULX_REDUCE name
  mov %r8, 16(%rsp)
  movq $0, 24(%rsp)
  mov %r9, %rax
  shr $3, %rax
  mov %rax, 32(%rsp)
  lea (%rbx,%r9,8), %rdi
  mov %r15, %rbp
  sub %rbp, %rdi
  neg %r9
  mov %r9, 56(%rsp)
  lea (%rbp,%r9,8), %rax
  mov %rax, 48(%rsp)
.L\name\()_pass:
  mov 48(%rsp), %rcx
  WINDOW_LOAD %rcx, %rdi
  RED8_BLOCK RED8_FIRST
  lea 64(%rcx), %rcx
  cmp %rbp, %rcx
  je .L\name\()_last
.L\name\()_block:
  RED8_BLOCK RED8_NEXT
  lea 64(%rcx), %rcx
  cmp %rbp, %rcx
  jne .L\name\()_block
.L\name\()_last:
  mov 24(%rsp), %rax
  neg %rax
  adc 0(%rbp,%rdi), %r8
  adc 8(%rbp,%rdi), %r9
  adc 16(%rbp,%rdi), %r10
  adc 24(%rbp,%rdi), %r11
  adc 32(%rbp,%rdi), %r12
  adc 40(%rbp,%rdi), %r13
  adc 48(%rbp,%rdi), %r14
  adc 56(%rbp,%rdi), %r15
  sbb %rax, %rax
  neg %rax
  mov %rax, 24(%rsp)
  WINDOW_STORE %rbp, %rdi
  lea 64(%rdi), %rdi
  decq 32(%rsp)
  jnz .L\name\()_pass
  mov %rbp, %r15
  lea (%rbp,%rdi), %rbp
  mov 56(%rsp), %r9
  mov 8(%rsp), %rdi
  mov 24(%rsp), %rax
  FINAL_SUB8 \name\()_fs
.endm

// Products of a triangle row: a_t * %rdx for t = 8p+first..8p+7 (the
// first displacement is `toff` bytes from %rcx, which points into the
// source)
// into the window registers from wt on; the last product's high half and
// both carries become the new top limb in the last register named.
.macro SQR8_TRI_STEPS toff, wt, wt1, rest:vararg
.ifb \rest
  mulx \toff(%rcx), %rax, \wt1
  adcx %rax, \wt
  adox %rsi, \wt1
  adcx %rsi, \wt1
.else
  mulx \toff(%rcx), %rax, %rbx
  adcx %rax, \wt
  adox %rbx, \wt1
  SQR8_TRI_STEPS \toff+8, \wt1, \rest
.endif
.endm

// Row k of a squaring pass's first block (the triangle): multiplier
// a_(8p+k), also kept at 64+8k(%rsp) for the later blocks, times
// a_(8p+k+1)..a_(8p+7). The window's low limb is no product's and final.
.macro SQR8_TRI k, w0, w1, w2, w3, w4, w5, w6, w7
  mov 8*\k(%rcx), %rdx
  mov %rdx, 64+8*\k(%rsp)
  xor %esi, %esi
  mov \w0, 8*\k(%rcx,%rdi)
.if \k == 0
  SQR8_TRI_STEPS 8, \w1, \w2, \w3, \w4, \w5, \w6, \w7, \w0
.elseif \k == 1
  SQR8_TRI_STEPS 16, \w2, \w3, \w4, \w5, \w6, \w7, \w0
.elseif \k == 2
  SQR8_TRI_STEPS 24, \w3, \w4, \w5, \w6, \w7, \w0
.elseif \k == 3
  SQR8_TRI_STEPS 32, \w4, \w5, \w6, \w7, \w0
.elseif \k == 4
  SQR8_TRI_STEPS 40, \w5, \w6, \w7, \w0
.elseif \k == 5
  SQR8_TRI_STEPS 48, \w6, \w7, \w0
.elseif \k == 6
  SQR8_TRI_STEPS 56, \w7, \w0
.else
  mov $0, \w0
.endif
.endm

// T_0..T_(n-1) = 0 for n a multiple of 8: the first pass of a product
// reads them. Expects %rbx = T, %r9 = n; clobbers %rax, %rcx, %rdi.
.macro ZERO_T_LOW8 name
  xor %eax, %eax
  mov %r9, %rcx
  neg %rcx
  lea (%rbx,%r9,8), %rdi
.L\name\()_zero:
  .irp off, 0, 8, 16, 24, 32, 40, 48, 56
  mov %rax, \off(%rdi,%rcx,8)
  .endr
  add $8, %rcx
  jnz .L\name\()_zero
.endm

// The passes of a product on the eight-limb window, p = 0..n/8-1. %rcx
// walks the source (ending at %rbp) block by block; %rdi is the distance
// from the source to the limbs of T under the window, T_(8p+n) - a_n, so
// that block j of the source and those limbs lie at %rcx and %rcx + %rdi.
// A pass: `prologue`; the window loaded from T at the first block, whose
// address is taken from 48(%rsp) (block p for the squaring, block 0 for the
// multiplication); the first block's rows `first`, which leave the
// multipliers at 64..127(%rsp); the later blocks' rows; the window stored
// to T_(8p+n)..T_(8p+n+7); `epilogue`, with %rdi still the pass's distance.
// `next` moves to the next pass and leaves ZF set after the last. Expects
// %rdi = &T_n - %rbp.
.macro WINDOW_PRODUCT name, first, prologue, epilogue, next
.L\name\()_pass:
  \prologue
  mov 48(%rsp), %rcx
  WINDOW_LOAD %rcx, %rdi
  RED8_BLOCK \first
  lea 64(%rcx), %rcx
  cmp %rbp, %rcx
  je .L\name\()_pass_end
.L\name\()_block:
  RED8_BLOCK RED8_NEXT
  lea 64(%rcx), %rcx
  cmp %rbp, %rcx
  jne .L\name\()_block
.L\name\()_pass_end:
  WINDOW_STORE %rbp, %rdi
  \epilogue
  lea 64(%rdi), %rdi
  \next
  jnz .L\name\()_pass
.endm

// The squaring's passes: no prologue; the first block, at a_(8p) in
// 48(%rsp), moves up one block a pass.
.macro WINDOW_NOTHING
.endm

// The squaring's pass epilogue: T_(16p)..T_(16p+15), which no later pass
// touches, become 2T + a_(8p+i)^2 * 2^(128 i), the doubling riding on CF and
// the squares on OF. Their carries wait at 24 and 32(%rsp) for the next
// pass, so that this chain overlaps the next pass's products rather than
// running as a loop of its own after them. Clobbers %rax, %rbx, %rcx, %rdx,
// %r8..%r11.
.macro SQR8_DIAG_PASS
  mov 48(%rsp), %rcx
  xor %ebx, %ebx
  mov $-1, %rbx
  adox 32(%rsp), %rbx
  mov $-1, %rbx
  adcx 24(%rsp), %rbx
  .irp i, 0, 1, 2, 3, 4, 5, 6, 7
  mov 8*\i(%rcx), %rdx
  mulx %rdx, %r8, %r9
  mov 16*\i(%rcx,%rdi), %r10
  mov 16*\i+8(%rcx,%rdi), %r11
  adcx %r10, %r10
  adcx %r11, %r11
  adox %r8, %r10
  adox %r9, %r11
  mov %r10, 16*\i(%rcx,%rdi)
  mov %r11, 16*\i+8(%rcx,%rdi)
  .endr
  setc %al
  seto %bl
  movzbl %al, %eax
  movzbl %bl, %ebx
  mov %rax, 24(%rsp)
  mov %rbx, 32(%rsp)
.endm
.macro SQR8_NEXT_PASS
  mov 48(%rsp), %rax
  lea 64(%rax), %rax
  mov %rax, 48(%rsp)
  cmp %rbp, %rax
.endm

// Row k of a multiplication pass's first block: multiplier b_(8p+k) (copied
// to 64+8k(%rsp) by the prologue) times a_0..a_7 on the loaded window; the
// low limb is final.
.macro MUL8_FIRST k, w0, w1, w2, w3, w4, w5, w6, w7
  mov 64+8*\k(%rsp), %rdx
  xor %esi, %esi
  RED8_ROW 1, 8*\k, \w0, \w1, \w2, \w3, \w4, \w5, \w6, \w7
.endm

// Copies the pass's eight limbs of b (from 32(%rsp), then advanced) to the
// multiplier slots.
.macro MUL8_PROLOGUE
  mov 32(%rsp), %rax
  .irp k, 0, 1, 2, 3, 4, 5, 6, 7
  mov 8*\k(%rax), %rdx
  mov %rdx, 64+8*\k(%rsp)
  .endr
  lea 64(%rax), %rax
  mov %rax, 32(%rsp)
.endm

// The multiplication's passes all start at block 0 (a_0 in 48(%rsp)); 24 counts them.
.macro MUL8_NEXT_PASS
  decq 24(%rsp)
.endm

// void tev_bn_mulx8x_mont(Limb* r, const Limb* a, const Limb* b,
//                         const Limb* m, Limb n0, size_t n)
// r = a*b*R^-1 mod m for n a multiple of 8: the full product a*b on the
// eight-limb window (passes over eight limbs of b, blocks over a), then the
// reduction. Frame as for the squaring, with 24 the passes left and 32 the
// next limbs of b.
TEV_FUNCTION(tev_bn_mulx8x_mont)
  // The squaring's frame (DOUBLE_FRAME_ENTER) with b kept at 32.
  lea (%r9,%r9,2), %r10
  lea 256(,%r10,8), %r10
  FRAME_ENTER %r10
  mov %rdi, 8(%rsp)
  mov %r8, 16(%rsp)
  mov %rdx, 32(%rsp)
  lea (%rcx,%r9,8), %r15
  lea 128(%rsp), %rbx
  mov %r15, 40(%rsp)
  mov %r9, 56(%rsp)
  lea (%rsi,%r9,8), %rbp
  ZERO_T_LOW8 mulx8x
  lea (%rbx,%r9,8), %rdi
  sub %rbp, %rdi
  mov %rsi, 48(%rsp)
  mov %r9, %rax
  shr $3, %rax
  mov %rax, 24(%rsp)
  WINDOW_PRODUCT mulx8x, MUL8_FIRST, MUL8_PROLOGUE, WINDOW_NOTHING, MUL8_NEXT_PASS
  mov 56(%rsp), %r9
  mov 40(%rsp), %r15
  mov 16(%rsp), %r8
  lea 128(%rsp), %rbx
  MULX_REDUCE mulx8x_red
  FRAME_LEAVE
  ret
TEV_FUNCTION_END(tev_bn_mulx8x_mont)

// void tev_bn_sqrx8x_mont(Limb* r, const Limb* a, const Limb* m, Limb n0,
//                         size_t n)
// r = a*a*R^-1 mod m: the products a_i*a_j (i < j) once, doubled, plus the
// squares a_i^2, then the reduction. The products run in passes of eight
// rows, p = 0..n/8-1, on the eight-limb window of the reduction: the pass's
// first block is the triangle a_(8p+k)*a_(8p+t), k < t < 8, on the window
// loaded from T_16p..T_(16p+7); each later block j adds the eight rows
// a_(8p+k)*a_(8j..8j+7) the way the reduction's later blocks do; the window
// is then T_(8p+n)..T_(8p+n+7), which no earlier pass reached; then
// T_(16p)..T_(16p+15), final now, are doubled and take their squares
// (SQR8_DIAG_PASS). Only T_0..T_(n-1) need zeroing: every other limb a pass
// reads an earlier one wrote. Frame: 16 n0, 24 and 32 the carries of the
// doubling and of the squares, 40 end of m, 48 &a_(8p), 56 n, 64..127 the
// pass's multipliers.
TEV_FUNCTION(tev_bn_sqrx8x_mont)
  DOUBLE_FRAME_ENTER
  mov %r8, 16(%rsp)
  mov %r15, 40(%rsp)
  mov %r9, 56(%rsp)
  lea (%rsi,%r9,8), %rbp
  ZERO_T_LOW8 sqrx
  lea (%rbx,%r9,8), %rdi
  sub %rbp, %rdi
  mov %rsi, 48(%rsp)
  movq $0, 24(%rsp)
  movq $0, 32(%rsp)
  WINDOW_PRODUCT sqrx, SQR8_TRI, WINDOW_NOTHING, SQR8_DIAG_PASS, SQR8_NEXT_PASS
  mov 56(%rsp), %r9
  mov 40(%rsp), %r15
  mov 16(%rsp), %r8
  lea 128(%rsp), %rbx
  MULX_REDUCE sqrx_red
  FRAME_LEAVE
  ret
TEV_FUNCTION_END(tev_bn_sqrx8x_mont)

// void tev_bn_from_montx8x(Limb* r, const Limb* a, const Limb* m, Limb n0, size_t n)
// r = a*R^-1 mod m: the reduction of a zero-extended to 2n limbs.
FROM_MONT_FUNCTION tev_bn_from_montx8x, MULX_REDUCE

.section .note.GNU-stack,"",@progbits
