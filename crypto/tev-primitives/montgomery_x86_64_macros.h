// Assembler macros shared by the x86-64 Montgomery kernels (included by the
// .S files only). Register conventions inside a kernel:
//   %rbp  end of the window of T the running row adds into
//   %rcx  negative limb index into the row, stepped by 4
//   %r15  end of the modulus m (or of the source of a row)
//   %r9   -n, or zero inside the MULX rows
//   %rdi  the result pointer (when FINAL_SUB runs)
// Every loop bound and address depends on n and on the row number only.
#ifndef TEV_CRYPTO_TEV_PRIMITIVES_MONTGOMERY_X86_64_MACROS_H_
#define TEV_CRYPTO_TEV_PRIMITIVES_MONTGOMERY_X86_64_MACROS_H_

#define TEV_FUNCTION(name) \
  .globl name;             \
  .hidden name;            \
  .type name, @function;   \
  .p2align 5;              \
  name:

#define TEV_FUNCTION_END(name) .size name, .- name

// Pushes the callee-saved registers and carves a 64-byte aligned frame of
// `bytes` (a register, clobbered) below them. 0(%rsp) keeps the old %rsp.
.macro FRAME_ENTER bytes
  push %rbp
  push %rbx
  push %r12
  push %r13
  push %r14
  push %r15
  mov %rsp, %rax
  sub \bytes, %rsp
  and $-64, %rsp
  mov %rax, 0(%rsp)
.endm

.macro FRAME_LEAVE
  mov 0(%rsp), %rsp
  pop %r15
  pop %r14
  pop %r13
  pop %r12
  pop %rbx
  pop %rbp
.endm

// Frame of the multiplications f(r, a, b, m, n0, n): 0 old %rsp, 8 r,
// 16 end of b, 24..56 free, 64.. T[-1..n+1], with T_0..T_{n+1} = 0. Leaves
// %rsi = end of a, %rbx = b, %r15 = end of m, %rbp = &T_n, %r8 = n0, %r9 = -n.
.macro MUL_FRAME_ENTER
  lea 128(,%r9,8), %r10
  FRAME_ENTER %r10
  mov %rdi, 8(%rsp)
  lea (%rdx,%r9,8), %rax
  mov %rax, 16(%rsp)
  mov %rdx, %rbx
  lea (%rsi,%r9,8), %rsi
  lea (%rcx,%r9,8), %r15
  lea 72(%rsp,%r9,8), %rbp
  neg %r9
  xor %eax, %eax
  mov %r9, %rcx
1:
  mov %rax, (%rbp,%rcx,8)
  inc %rcx
  jnz 1b
  mov %rax, (%rbp)
  mov %rax, 8(%rbp)
.endm

// Frame of the double-width kernels f(r, a, m, n0, n): 0 old %rsp, 8 r,
// 16..120 free, 128.. T[0..2n-1], then n+4 spare limbs. Leaves %r9 = n, %r8 = n0, %r15 = end of m, %rbx = T.
.macro DOUBLE_FRAME_ENTER
  mov %rcx, %r11
  lea (%r8,%r8,2), %r10
  lea 256(,%r10,8), %r10
  FRAME_ENTER %r10
  mov %rdi, 8(%rsp)
  mov %r8, %r9
  mov %r11, %r8
  lea (%rdx,%r9,8), %r15
  lea 128(%rsp), %rbx
.endm

// T_0..T_{n-1} = 0 and T_{2n-1} = 0 for a squaring: row 0 adds into the low
// columns, and the last column is no row's.
.macro SQR_ZERO_T
  xor %eax, %eax
  mov %r9, %rcx
  neg %rcx
  lea (%rbx,%r9,8), %rdi
1:
  mov %rax, (%rdi,%rcx,8)
  inc %rcx
  jnz 1b
  mov %rax, -8(%rdi,%r9,8)
.endm

// A function r = a*R^-1 mod m: a (%rsi) zero-extended to 2n limbs, then the
// given reduction.
.macro FROM_MONT_FUNCTION name, reduce
TEV_FUNCTION(\name)
  DOUBLE_FRAME_ENTER
  xor %ecx, %ecx
  xor %eax, %eax
1:
  mov (%rsi,%rcx,8), %rdx
  mov %rdx, (%rbx,%rcx,8)
  lea (%rcx,%r9), %rdx
  mov %rax, (%rbx,%rdx,8)
  inc %rcx
  cmp %r9, %rcx
  jne 1b
  \reduce \name\()_red
  FRAME_LEAVE
  ret
TEV_FUNCTION_END(\name)
.endm

// Four limbs of T held in %r10..%r13, at `off` bytes from %rcx + %rsi
// (%rcx walks the source of the row, %rsi is the distance from it to T).
.macro LOAD4 off
  mov \off(%rcx,%rsi), %r10
  mov \off+8(%rcx,%rsi), %r11
  mov \off+16(%rcx,%rsi), %r12
  mov \off+24(%rcx,%rsi), %r13
.endm
.macro STORE4 off
  mov %r10, \off(%rcx,%rsi)
  mov %r11, \off+8(%rcx,%rsi)
  mov %r12, \off+16(%rcx,%rsi)
  mov %r13, \off+24(%rcx,%rsi)
.endm

// The four limbs %r10..%r13 += s * %rdx + cin, s being the four limbs at
// `src`; the carry out of the block is folded into one limb, `cout` (which
// may be cin). A block of four limbs plus four limbs times one plus one limb
// stays below 2^320, so the fold never carries and CF and OF end clear.
// Needs `zero` (a register or memory) zero; h0 and h1 are scratch, %rax too.
// The MULX operands take a base register only (an index makes MULX slower on
// some processors).
.macro MULX_ROW4 src, cin, cout, h0, h1, zero
  // Clearing the flags anew lets this row start without waiting for the
  // previous row's chains (they are clear after a fold anyway).
  xor %eax, %eax
  mulx (\src), %rax, \h0
  adcx %rax, %r10
  adox \cin, %r10
  mulx 8(\src), %rax, \h1
  adcx %rax, %r11
  adox \h0, %r11
  mulx 16(\src), %rax, \h0
  adcx %rax, %r12
  adox \h1, %r12
  mulx 24(\src), %rax, \cout
  adcx %rax, %r13
  adox \h0, %r13
  adcx \zero, \cout
  adox \zero, \cout
.endm

// One column of a row T += s * %r13 with MUL: %r12 carries the high limb
// from column to column (the sum s_j*w + t_j + c never exceeds 128 bits).
.macro MUL_COL p, src, dst
  mov \p*8(\src,%rcx,8), %rax
  mul %r13
  add \p*8(%rbp,%rcx,8), %rax
  adc $0, %rdx
  add %r12, %rax
  adc $0, %rdx
  mov %rax, \p*8+\dst(%rbp,%rcx,8)
  mov %rdx, %r12
.endm

.macro MUL_BLOCK src, dst, l0, l1, l2, l3
\l0: MUL_COL 0, \src, \dst
\l1: MUL_COL 1, \src, \dst
\l2: MUL_COL 2, \src, \dst
\l3: MUL_COL 3, \src, \dst
.endm

// Final subtraction: writes T - m, or T when T < m, to r. T is n limbs
// ending at %rbp with the extra top limb %rax (0 or 1), T < 2m; m ends at
// %r15, r starts at %rdi, %r9 = -n (n a multiple of 4). The choice is a mask
// built from the borrow, applied to every limb. Clobbers %rax, %rcx, %rdx,
// %r10, %r11.
.macro FINAL_SUB
  mov %r9, %rcx
  neg %rcx
  lea (%rdi,%rcx,8), %r10
  mov %r9, %rcx
  clc
1:
  .irp off, 0, 8, 16, 24
  mov \off(%rbp,%rcx,8), %rdx
  sbb \off(%r15,%rcx,8), %rdx
  mov %rdx, \off(%r10,%rcx,8)
  .endr
  lea 4(%rcx), %rcx
  jrcxz 2f
  jmp 1b
2:
  // top - borrow: all ones exactly when T < m (keep T), else zero.
  sbb $0, %rax
  mov %r9, %rcx
3:
  .irp off, 0, 8, 16, 24
  mov \off(%r10,%rcx,8), %rdx
  mov \off(%rbp,%rcx,8), %r11
  xor %rdx, %r11
  and %rax, %r11
  xor %r11, %rdx
  mov %rdx, \off(%r10,%rcx,8)
  .endr
  add $4, %rcx
  jnz 3b
.endm

#endif  // TEV_CRYPTO_TEV_PRIMITIVES_MONTGOMERY_X86_64_MACROS_H_
