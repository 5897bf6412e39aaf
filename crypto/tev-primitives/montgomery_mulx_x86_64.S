// Montgomery kernels with MULX, ADCX and ADOX (BMI2 and ADX): every row of
// products runs two independent carry chains, CF for the low halves and OF
// for the high halves, so that the additions of a row do not wait on each
// other. n is a multiple of 4 (8 for the squaring and the reduction) and at
// most 128. Working values live in a stack frame; nothing branches on or is
// addressed by an operand's value.
#include "crypto/tev-primitives/montgomery_x86_64_macros.h"

.text

// void tev_bn_mulx4x_mont(Limb* r, const Limb* a, const Limb* b,
//                         const Limb* m, Limb n0, size_t n)
// r = a*b*R^-1 mod m. Row i adds a*b_i and q*m (q = T_0*n0, taken from the
// first block once a*b_i has passed it) to T block by block, with the block
// in %r10..%r13 and each product's carry folded into one limb (%rdi for
// a*b_i, %r8 for q*m), and stores the block one limb down, dropping the zero
// low limb. T < 2m between rows. Stack: 24 b_i's address, 32 n0, 40 q,
// 48 b_i, 56 -n.
TEV_FUNCTION(tev_bn_mulx4x_mont)
  MUL_FRAME_ENTER
  mov %rbx, 24(%rsp)
  mov %r8, 32(%rsp)
  mov %r9, 56(%rsp)
.Lmulx_row:
  mov 24(%rsp), %rax
  mov (%rax), %rdx
  mov %rdx, 48(%rsp)
  mov 56(%rsp), %rcx
  LOAD4 0
  xor %r9d, %r9d
  MULX_ROW4 %rsi, 0, %r9, %rdi, %rbx, %r14
  mov %r10, %rdx
  imul 32(%rsp), %rdx
  mov %rdx, 40(%rsp)
  xor %r9d, %r9d
  MULX_ROW4 %r15, 0, %r9, %r8, %rbx, %r14
  STORE4 -8
  add $4, %rcx
  jz .Lmulx_top
.Lmulx_block:
  LOAD4 0
  mov 48(%rsp), %rdx
  MULX_ROW4 %rsi, 0, %rdi, %rdi, %rbx, %r14
  mov 40(%rsp), %rdx
  MULX_ROW4 %r15, 0, %r8, %r8, %rbx, %r14
  STORE4 -8
  add $4, %rcx
  jnz .Lmulx_block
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

  mov 56(%rsp), %r9
  mov 8(%rsp), %rdi
  mov (%rbp), %rax
  FINAL_SUB
  FRAME_LEAVE
  ret
TEV_FUNCTION_END(tev_bn_mulx4x_mont)

// The last two columns of a two-row pass (%rcx = 0, %rbp at the first):
// column 0 takes both rows' folded carries (%rdi, %r8), the low half of the
// second row's product with the source's last limb (`src` ends the source)
// and the previous pass's carry at 32(%rsp); column 1 the high half and the
// carries of column 0. Its own carry goes to 32(%rsp). Multiplier of the
// second row in %r14.
.macro PAIR_TAIL src
  mov %r14, %rdx
  mulx -8(\src), %rax, %rbx
  mov (%rbp), %r10
  xor %r13d, %r13d
  add %rdi, %r10
  adc $0, %r13
  add %rax, %r10
  adc $0, %r13
  add %r8, %r10
  adc $0, %r13
  add 32(%rsp), %r10
  adc $0, %r13
  mov %r10, (%rbp)
  mov 8(%rbp), %r11
  xor %r12d, %r12d
  add %rbx, %r11
  adc $0, %r12
  add %r13, %r11
  adc $0, %r12
  mov %r11, 8(%rbp)
  mov %r12, 32(%rsp)
.endm

// The rest of a two-row pass once the first row has done the first block
// (multipliers: the first row's at 24(%rsp), the second's in %r14; %r9 = 0,
// CF and OF clear): the second row from column 1 of the first block, the
// remaining blocks, and the last two columns. `src` ends the source; h1 is
// scratch besides %rbx.
.macro PAIR_PASS_REST name, src, h1
  mov %r14, %rdx
  mulx 0(\src,%rcx,8), %rax, %rbx
  adcx %rax, %r11
  mulx 8(\src,%rcx,8), %rax, \h1
  adcx %rax, %r12
  adox %rbx, %r12
  mulx 16(\src,%rcx,8), %rax, %r8
  adcx %rax, %r13
  adox \h1, %r13
  adcx %r9, %r8
  adox %r9, %r8
  STORE4 0
  add $4, %rcx
  jz .L\name\()_tail
.L\name\()_loop:
  LOAD4 0
  mov 24(%rsp), %rdx
  MULX_ROW4 \src, 0, %rdi, %rdi, %rbx, \h1
  mov %r14, %rdx
  MULX_ROW4 \src, -8, %r8, %r8, %rbx, \h1
  STORE4 0
  add $4, %rcx
  jnz .L\name\()_loop
.L\name\()_tail:
  PAIR_TAIL \src
.endm

// Rows i+1..i+3 of a four-row pass on the block in %r10..%r13 (multipliers
// at 32..48(%rsp)), and the block back to T.
.macro REDUCE_ROWS_1_TO_3
  mov 32(%rsp), %rdx
  MULX_ROW4 %r15, -8, %r8, %r8, %rbx, %rsi, 80(%rsp)
  mov 40(%rsp), %rdx
  MULX_ROW4 %r15, -16, %r9, %r9, %rbx, %rsi, 80(%rsp)
  mov 48(%rsp), %rdx
  MULX_ROW4 %r15, -24, %r14, %r14, %rbx, %rsi, 80(%rsp)
  STORE4 0
.endm

// Montgomery reduction of the 2n-limb T at %rbx, four rows per pass: rows
// i..i+3 add q_(i+k)*m at T_(i+k) while each block of four limbs of T sits
// in %r10..%r13; row k's carry out of a block is folded into one limb
// (%rdi, %r8, %r9, %r14). q_(i+k) comes from the first block's column k once
// the rows before it have passed it. A last block over T_(i+n)..T_(i+n+3)
// takes the rows' last products (m is copied with zero limbs behind it),
// row i's carry and the previous pass's carry; its own carry, into the next
// pass's last block, waits at 56(%rsp). Then the final subtraction of
// T_n..T_(2n-1) into r. Expects %r9 = n, %r15 = end of m, %r8 = n0,
// %rbx = T, r at 8(%rsp); uses 16..88(%rsp) (24..48 the multipliers, 80 a
// zero limb) and n+4 limbs behind T. Clobbers every register but %rsp.
.macro MULX_REDUCE name
  mov %r8, 16(%rsp)
  movq $0, 56(%rsp)
  movq $0, 80(%rsp)
  mov %r9, %rax
  shr $2, %rax
  mov %rax, 64(%rsp)
  lea (%rbx,%r9,8), %rbp
  lea (%rbp,%r9,8), %rsi
  lea (%rsi,%r9,8), %rsi
  mov %r9, %rcx
  neg %rcx
.L\name\()_copy:
  .irp off, 0, 8, 16, 24
  mov \off(%r15,%rcx,8), %rax
  mov %rax, \off(%rsi,%rcx,8)
  .endr
  add $4, %rcx
  jnz .L\name\()_copy
  mov %rsi, %r15
  xor %eax, %eax
  mov %rax, 0(%r15)
  mov %rax, 8(%r15)
  mov %rax, 16(%r15)
  mov %rax, 24(%r15)
  neg %r9
  mov %r9, 72(%rsp)
.L\name\()_pass:
  mov 72(%rsp), %rcx
  LOAD4 0
  mov %r10, %rdx
  imul 16(%rsp), %rdx
  mov %rdx, 24(%rsp)
  xor %eax, %eax
  MULX_ROW4 %r15, 0, 80(%rsp), %rdi, %rbx, %rsi, 80(%rsp)
  // Row i+1 from column 1, row i+2 from column 2, row i+3 from column 3.
  mov %r11, %rdx
  imul 16(%rsp), %rdx
  mov %rdx, 32(%rsp)
  xor %eax, %eax
  mulx 0(%r15,%rcx,8), %rax, %rbx
  adcx %rax, %r11
  mulx 8(%r15,%rcx,8), %rax, %rsi
  adcx %rax, %r12
  adox %rbx, %r12
  mulx 16(%r15,%rcx,8), %rax, %r8
  adcx %rax, %r13
  adox %rsi, %r13
  adcx 80(%rsp), %r8
  adox 80(%rsp), %r8
  mov %r12, %rdx
  imul 16(%rsp), %rdx
  mov %rdx, 40(%rsp)
  xor %eax, %eax
  mulx 0(%r15,%rcx,8), %rax, %rbx
  adcx %rax, %r12
  mulx 8(%r15,%rcx,8), %rax, %r9
  adcx %rax, %r13
  adox %rbx, %r13
  adcx 80(%rsp), %r9
  adox 80(%rsp), %r9
  mov %r13, %rdx
  imul 16(%rsp), %rdx
  mov %rdx, 48(%rsp)
  xor %eax, %eax
  mulx 0(%r15,%rcx,8), %rax, %r14
  adcx %rax, %r13
  adcx 80(%rsp), %r14
  STORE4 0
  add $4, %rcx
  jz .L\name\()_last
.L\name\()_loop:
  LOAD4 0
  mov 24(%rsp), %rdx
  MULX_ROW4 %r15, 0, %rdi, %rdi, %rbx, %rsi, 80(%rsp)
  REDUCE_ROWS_1_TO_3
  add $4, %rcx
  jnz .L\name\()_loop
.L\name\()_last:
  LOAD4 0
  xor %esi, %esi
  add 56(%rsp), %r10
  adc $0, %r11
  adc $0, %r12
  adc $0, %r13
  adc $0, %rsi
  add %rdi, %r10
  adc $0, %r11
  adc $0, %r12
  adc $0, %r13
  adc $0, %rsi
  mov %rsi, 56(%rsp)
  xor %eax, %eax
  REDUCE_ROWS_1_TO_3
  mov 56(%rsp), %rax
  add %r8, %rax
  add %r9, %rax
  add %r14, %rax
  mov %rax, 56(%rsp)
  lea 32(%rbp), %rbp
  decq 64(%rsp)
  jnz .L\name\()_pass
  mov 72(%rsp), %r9
  mov 8(%rsp), %rdi
  mov 56(%rsp), %rax
  FINAL_SUB
.endm

// void tev_bn_sqrx8x_mont(Limb* r, const Limb* a, const Limb* m, Limb n0,
//                         size_t n)
// r = a*a*R^-1 mod m: the products a_i*a_j (i < j) once, doubled, plus the
// squares a_i^2, then the reduction. The products come in two steps. First,
// within each block of four limbs a_4I..a_4I+3, the six products are summed
// in registers and written to T_8I..T_8I+7 (which they fill exactly, so T
// needs no zeroing). Then, for each block I but the last, two passes of two
// rows each: rows 4I, 4I+1 and rows 4I+2, 4I+3 times a_4I+4..a_n-1, in the
// two-row form of the reduction. The carry out of a pass's last column waits
// at 32(%rsp) for the next pass, whose last columns lie two further up; the
// last one ripples into T_2n-4..T_2n-1.
// Frame: 16 n0, 24 the first row's multiplier, 32 carry between passes,
// 64 the first row of the pass, 72 T, 80 end of m, 88 n.
TEV_FUNCTION(tev_bn_sqrx8x_mont)
  DOUBLE_FRAME_ENTER
  lea (%rsi,%r9,8), %rsi
  mov %r8, 16(%rsp)
  mov %rbx, 72(%rsp)
  mov %r15, 80(%rsp)
  mov %r9, 88(%rsp)

  // The products within each block of four limbs.
  mov %rsi, %r15
  lea (,%r9,8), %rax
  sub %rax, %r15
  mov %rbx, %rbp
.Lsqrx_block:
  mov 0(%r15), %rdx
  mulx 8(%r15), %r10, %r11
  mulx 16(%r15), %rax, %r12
  mulx 24(%r15), %r14, %r13
  add %rax, %r11
  adc %r14, %r12
  adc $0, %r13
  mov 8(%r15), %rdx
  mulx 16(%r15), %rax, %r14
  mulx 24(%r15), %rcx, %rdi
  add %rcx, %r14
  adc $0, %rdi
  mov 16(%r15), %rdx
  mulx 24(%r15), %rcx, %r8
  add %rax, %r12
  adc %r14, %r13
  adc %rcx, %rdi
  adc $0, %r8
  movq $0, 0(%rbp)
  mov %r10, 8(%rbp)
  mov %r11, 16(%rbp)
  mov %r12, 24(%rbp)
  mov %r13, 32(%rbp)
  mov %rdi, 40(%rbp)
  mov %r8, 48(%rbp)
  movq $0, 56(%rbp)
  lea 32(%r15), %r15
  lea 64(%rbp), %rbp
  cmp %rsi, %r15
  jne .Lsqrx_block

  // The passes: rows b, b+1 for b = 0, 2, ..., n-6.
  movq $0, 32(%rsp)
  movq $0, 64(%rsp)
.Lsqrx_pass:
  mov 64(%rsp), %rax
  mov 88(%rsp), %r9
  // First column: a_S with S = (b rounded down to 4) + 4; %rcx = S - n.
  mov %rax, %rcx
  and $-4, %rcx
  lea 4(%rcx), %rcx
  sub %r9, %rcx
  // Window end: T + 8(b + n); multipliers a_b and a_b+1.
  lea (%rax,%r9), %rbp
  shl $3, %rbp
  add 72(%rsp), %rbp
  sub %r9, %rax
  mov (%rsi,%rax,8), %rdx
  mov %rdx, 24(%rsp)
  mov 8(%rsi,%rax,8), %r14
  LOAD4 0
  xor %r9d, %r9d
  MULX_ROW4 %rsi, 0, %r9, %rdi, %rbx, %r15
  // Row b+1 starts at column 1 of the first block (its product with
  // a_S-1 lies within a block, done above).
  PAIR_PASS_REST sqrx_pass, %rsi, %r15
  addq $2, 64(%rsp)
  mov 88(%rsp), %rax
  sub $4, %rax
  cmp %rax, 64(%rsp)
  jne .Lsqrx_pass
  // The last pass's carry into T_2n-4..T_2n-1.
  mov 72(%rsp), %rbx
  mov 88(%rsp), %r9
  lea (%rbx,%r9,8), %rax
  lea (%rax,%r9,8), %rax
  mov 32(%rsp), %rdx
  add %rdx, -32(%rax)
  adcq $0, -24(%rax)
  adcq $0, -16(%rax)
  adcq $0, -8(%rax)
  mov 80(%rsp), %r15
  mov 16(%rsp), %r8

  // T = 2T + sum a_i^2 * 2^(128 i): the doubling rides on CF, the squares
  // on OF.
  mov %r9, %rcx
  neg %rcx
  mov %rbx, %rdi
  xor %eax, %eax
.Lsqrx_diag:
  mov (%rsi,%rcx,8), %rdx
  mulx %rdx, %r10, %r11
  mov (%rdi), %r12
  mov 8(%rdi), %r13
  adcx %r12, %r12
  adcx %r13, %r13
  adox %r10, %r12
  adox %r11, %r13
  mov %r12, (%rdi)
  mov %r13, 8(%rdi)
  mov 8(%rsi,%rcx,8), %rdx
  mulx %rdx, %r10, %r11
  mov 16(%rdi), %r12
  mov 24(%rdi), %r13
  adcx %r12, %r12
  adcx %r13, %r13
  adox %r10, %r12
  adox %r11, %r13
  mov %r12, 16(%rdi)
  mov %r13, 24(%rdi)
  lea 32(%rdi), %rdi
  lea 2(%rcx), %rcx
  jrcxz .Lsqrx_reduce
  jmp .Lsqrx_diag
.Lsqrx_reduce:
  MULX_REDUCE sqrx_red
  FRAME_LEAVE
  ret
TEV_FUNCTION_END(tev_bn_sqrx8x_mont)

// void tev_bn_from_montx8x(Limb* r, const Limb* a, const Limb* m, Limb n0, size_t n)
// r = a*R^-1 mod m: the reduction of a zero-extended to 2n limbs.
FROM_MONT_FUNCTION tev_bn_from_montx8x, MULX_REDUCE

.section .note.GNU-stack,"",@progbits
