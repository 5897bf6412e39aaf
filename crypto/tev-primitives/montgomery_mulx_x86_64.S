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

// Montgomery reduction of the 2n-limb T at %rbx, two rows per pass: rows i
// and i+1 add q_i*m at T_i and q_(i+1)*m at T_(i+1) while each block of four
// limbs of T sits in %r10..%r13. Each row's carry out of a block is folded
// into one limb (%rdi for row i, %r8 for row i+1): a block of T plus four
// limbs times q plus that limb stays below 2^320, so the fold cannot carry
// and leaves CF and OF clear for the next chain. q_(i+1) comes from the
// block's column 1 once row i has passed it. The carry out of a pair's last
// column waits at 32(%rsp) for the next pair. Then the final subtraction of
// T_n..T_(2n-1) into r. Expects %r9 = n, %r15 = end of m, %r8 = n0, r at
// 8(%rsp); 16..56(%rsp) are free. Clobbers every register but %rsp.
.macro MULX_REDUCE name
  mov %r8, 16(%rsp)
  movq $0, 32(%rsp)
  mov %r9, %rax
  shr $1, %rax
  mov %rax, 40(%rsp)
  lea (%rbx,%r9,8), %rbp
  neg %r9
  mov %r9, 48(%rsp)
.L\name\()_pair:
  mov 48(%rsp), %rcx
  LOAD4 0
  mov %r10, %rdx
  imul 16(%rsp), %rdx
  mov %rdx, 24(%rsp)
  xor %r9d, %r9d
  MULX_ROW4 %r15, 0, %r9, %rdi, %rbx, %rsi
  // Row i+1 starts at column 1 of the block.
  mov %r11, %rdx
  imul 16(%rsp), %rdx
  mov %rdx, %r14
  xor %r9d, %r9d
  mulx 0(%r15,%rcx,8), %rax, %rbx
  adcx %rax, %r11
  mulx 8(%r15,%rcx,8), %rax, %rsi
  adcx %rax, %r12
  adox %rbx, %r12
  mulx 16(%r15,%rcx,8), %rax, %r8
  adcx %rax, %r13
  adox %rsi, %r13
  adcx %r9, %r8
  adox %r9, %r8
  STORE4 0
  add $4, %rcx
  jz .L\name\()_tail
.L\name\()_loop:
  LOAD4 0
  mov 24(%rsp), %rdx
  MULX_ROW4 %r15, 0, %rdi, %rdi, %rbx, %rsi
  mov %r14, %rdx
  MULX_ROW4 %r15, -8, %r8, %r8, %rbx, %rsi
  STORE4 0
  add $4, %rcx
  jnz .L\name\()_loop
.L\name\()_tail:
  // Column i+n: the two rows' folded carries, the low half of
  // m_(n-1)*q_(i+1) and the previous pair's carry; column i+n+1: the high
  // half and the carries of column i+n.
  mov %r14, %rdx
  mulx -8(%r15), %rax, %rbx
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
  lea 16(%rbp), %rbp
  decq 40(%rsp)
  jnz .L\name\()_pair
  mov 48(%rsp), %r9
  mov 8(%rsp), %rdi
  mov 32(%rsp), %rax
  FINAL_SUB
.endm

// void tev_bn_sqrx8x_mont(Limb* r, const Limb* a, const Limb* m, Limb n0,
//                         size_t n)
// r = a*a*R^-1 mod m: the products a_i*a_j (i < j) once, doubled, plus the
// squares a_i^2, then the reduction. Frame: 0 old %rsp, 8 r, 64.. T[0..2n-1].
TEV_FUNCTION(tev_bn_sqrx8x_mont)
  DOUBLE_FRAME_ENTER
  lea (%rsi,%r9,8), %rsi
  SQR_ZERO_T

  // Row i: T_{2i+1..i+n} += a_i * a_{i+1..n-1}; column i+n is new. The row
  // has L = n-1-i columns and enters its first block of four at column
  // (-L) mod 4.
  xor %edi, %edi
.Lsqrx_row:
  lea (%rdi,%r9), %rax
  lea (%rbx,%rax,8), %rbp
  mov %rdi, %rcx
  sub %r9, %rcx
  mov (%rsi,%rcx,8), %rdx
  inc %rcx
  mov %rcx, %r14
  and $3, %r14
  sub %r14, %rcx
  xor %r10d, %r10d
  xor %r11d, %r11d
  xor %r12d, %r12d
  xor %r13d, %r13d
  cmp $2, %r14
  je .Lsqrx_k2
  ja .Lsqrx_k3
  test %r14, %r14
  jz .Lsqrx_t0
  xor %eax, %eax
  jmp .Lsqrx_t1
.Lsqrx_k2:
  xor %eax, %eax
  jmp .Lsqrx_t2
.Lsqrx_k3:
  xor %eax, %eax
  jmp .Lsqrx_t3
.Lsqrx_loop:
  MULX_BLOCK %rsi, 0, .Lsqrx_t0, .Lsqrx_t1, .Lsqrx_t2, .Lsqrx_t3
  lea 4(%rcx), %rcx
  jrcxz .Lsqrx_row_top
  jmp .Lsqrx_loop
.Lsqrx_row_top:
  mov $0, %eax
  mov $0, %r14d
  adox %r13, %r14
  adcx %rax, %r14
  mov %r14, (%rbp)
  inc %rdi
  lea 1(%rdi), %rax
  cmp %r9, %rax
  jb .Lsqrx_row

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
