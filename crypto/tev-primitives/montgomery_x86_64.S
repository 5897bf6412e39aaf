// Montgomery kernels for every x86-64 processor (MUL and ADC), and the
// constant-time gather of one entry of the table of powers with SSE2.
// n is a multiple of 4 (8 for the squaring and the reduction) and at most
// 128. Working values live in a stack frame; nothing branches on or is
// addressed by an operand's value or the secret table index.
#include "crypto/tev-primitives/montgomery_x86_64_macros.h"

.text

// void tev_bn_mul4x_mont(Limb* r, const Limb* a, const Limb* b,
//                        const Limb* m, Limb n0, size_t n)
// r = a*b*R^-1 mod m, one row per limb of b (a*b_i, then q*m with
// q = T_0*n0, shifted down one limb), four columns per step.
TEV_FUNCTION(tev_bn_mul4x_mont)
  MUL_FRAME_ENTER

.Lmul4x_row:
  mov (%rbx), %r13
  mov %r9, %rcx
  xor %r12d, %r12d
.Lmul4x_a:
  MUL_BLOCK %rsi, 0, .Lmul4x_a0, .Lmul4x_a1, .Lmul4x_a2, .Lmul4x_a3
  add $4, %rcx
  jnz .Lmul4x_a
  mov (%rbp), %rax
  add %r12, %rax
  mov %rax, (%rbp)
  mov $0, %eax
  adc $0, %rax
  mov %rax, 8(%rbp)

  mov %r9, %rcx
  mov (%rbp,%rcx,8), %r13
  imul %r8, %r13
  xor %r12d, %r12d
.Lmul4x_b:
  MUL_BLOCK %r15, -8, .Lmul4x_b0, .Lmul4x_b1, .Lmul4x_b2, .Lmul4x_b3
  add $4, %rcx
  jnz .Lmul4x_b
  mov (%rbp), %rax
  add %r12, %rax
  mov %rax, -8(%rbp)
  mov 8(%rbp), %rax
  adc $0, %rax
  mov %rax, (%rbp)

  lea 8(%rbx), %rbx
  cmp 16(%rsp), %rbx
  jne .Lmul4x_row

  mov 8(%rsp), %rdi
  mov (%rbp), %rax
  FINAL_SUB
  FRAME_LEAVE
  ret
TEV_FUNCTION_END(tev_bn_mul4x_mont)

// Montgomery reduction of the 2n-limb T at %rbx (see the MULX form); the
// carry out of column i+n waits in %r14 for the next row.
// Expects %r9 = n, %r15 = end of m, %r8 = n0, r at 8(%rsp).
.macro MUL_REDUCE name
  xor %r14d, %r14d
  lea (%rbx,%r9,8), %rbp
  mov %r9, %rdi
  neg %r9
.L\name\()_row:
  mov %r9, %rcx
  mov (%rbp,%rcx,8), %r13
  imul %r8, %r13
  xor %r12d, %r12d
.L\name\()_loop:
  MUL_BLOCK %r15, 0, .L\name\()_c0, .L\name\()_c1, .L\name\()_c2, .L\name\()_c3
  add $4, %rcx
  jnz .L\name\()_loop
  mov (%rbp), %rax
  add %r12, %rax
  mov $0, %edx
  adc $0, %rdx
  add %r14, %rax
  adc $0, %rdx
  mov %rax, (%rbp)
  mov %rdx, %r14
  lea 8(%rbp), %rbp
  dec %rdi
  jnz .L\name\()_row
  mov 8(%rsp), %rdi
  mov %r14, %rax
  FINAL_SUB
.endm

// void tev_bn_sqr8x_mont(Limb* r, const Limb* a, const Limb* m, Limb n0,
//                        size_t n)
// r = a*a*R^-1 mod m: the products a_i*a_j (i < j) once, doubled, plus the
// squares, then the reduction. Frame: 0 old %rsp, 8 r, 64.. T[0..2n-1].
TEV_FUNCTION(tev_bn_sqr8x_mont)
  DOUBLE_FRAME_ENTER
  lea (%rsi,%r9,8), %rsi
  SQR_ZERO_T

  // Row i: T_{2i+1..i+n} += a_i * a_{i+1..n-1}; column i+n is new. The row
  // has L = n-1-i columns and enters its first block of four at column
  // (-L) mod 4.
  xor %edi, %edi
.Lsqr8x_row:
  lea (%rdi,%r9), %rax
  lea (%rbx,%rax,8), %rbp
  mov %rdi, %rcx
  sub %r9, %rcx
  mov (%rsi,%rcx,8), %r13
  inc %rcx
  mov %rcx, %r14
  and $3, %r14
  sub %r14, %rcx
  xor %r12d, %r12d
  cmp $2, %r14
  je .Lsqr8x_t2
  ja .Lsqr8x_t3
  test %r14, %r14
  jnz .Lsqr8x_t1
.Lsqr8x_loop:
  MUL_BLOCK %rsi, 0, .Lsqr8x_t0, .Lsqr8x_t1, .Lsqr8x_t2, .Lsqr8x_t3
  add $4, %rcx
  jnz .Lsqr8x_loop
  mov %r12, (%rbp)
  inc %rdi
  lea 1(%rdi), %rax
  cmp %r9, %rax
  jb .Lsqr8x_row

  // T = 2T, then T += sum a_i^2 * 2^(128 i).
  lea (%rbx,%r9,8), %rdx
  lea (%rdx,%r9,8), %rdx
  mov %r9, %rcx
  neg %rcx
  add %rcx, %rcx
  clc
.Lsqr8x_double:
  mov 0(%rdx,%rcx,8), %rax
  adc %rax, %rax
  mov %rax, 0(%rdx,%rcx,8)
  mov 8(%rdx,%rcx,8), %rax
  adc %rax, %rax
  mov %rax, 8(%rdx,%rcx,8)
  mov 16(%rdx,%rcx,8), %rax
  adc %rax, %rax
  mov %rax, 16(%rdx,%rcx,8)
  mov 24(%rdx,%rcx,8), %rax
  adc %rax, %rax
  mov %rax, 24(%rdx,%rcx,8)
  lea 4(%rcx), %rcx
  jrcxz .Lsqr8x_squares
  jmp .Lsqr8x_double
.Lsqr8x_squares:
  mov %r9, %rcx
  neg %rcx
  mov %rbx, %rdi
  xor %r12d, %r12d
.Lsqr8x_diag:
  mov (%rsi,%rcx,8), %rax
  mul %rax
  add %r12, %rax
  adc $0, %rdx
  add %rax, (%rdi)
  adc %rdx, 8(%rdi)
  mov $0, %r12d
  adc $0, %r12
  lea 16(%rdi), %rdi
  inc %rcx
  jnz .Lsqr8x_diag

  MUL_REDUCE sqr8x_red
  FRAME_LEAVE
  ret
TEV_FUNCTION_END(tev_bn_sqr8x_mont)

// void tev_bn_from_mont8x(Limb* r, const Limb* a, const Limb* m, Limb n0, size_t n)
// r = a*R^-1 mod m: the reduction of a zero-extended to 2n limbs.
FROM_MONT_FUNCTION tev_bn_from_mont8x, MUL_REDUCE

// void tev_bn_gather5_sse2(Limb* r, size_t n, const Limb* table, Limb i)
// r_j = table[32*j + i] for j < n, i < 32. Builds one 128-bit mask per pair
// of entries (all ones in the lane of entry i), then ANDs every entry of
// every row with its mask and ORs them together: all 32 entries of a row
// are read whatever i is. The masks are wiped from the stack afterwards.
TEV_FUNCTION(tev_bn_gather5_sse2)
  test %rsi, %rsi
  jz .Lgather_done
  push %rbp
  mov %rsp, %rbp
  sub $256, %rsp
  and $-16, %rsp
  movq %rcx, %xmm0
  pshufd $0x44, %xmm0, %xmm0
  mov $1, %eax
  movq %rax, %xmm1
  pslldq $8, %xmm1
  mov $2, %eax
  movq %rax, %xmm2
  pshufd $0x44, %xmm2, %xmm2
  // Indices below 32: the high halves of the 64-bit lanes are zero, so the
  // equality of the low 32 bits, copied over the lane, is the lane's mask.
  xor %eax, %eax
.Lgather_masks:
  movdqa %xmm1, %xmm3
  pcmpeqd %xmm0, %xmm3
  pshufd $0xA0, %xmm3, %xmm3
  movdqa %xmm3, (%rsp,%rax)
  paddq %xmm2, %xmm1
  add $16, %eax
  cmp $256, %eax
  jne .Lgather_masks
  movdqa 0(%rsp), %xmm8
  movdqa 16(%rsp), %xmm9
  movdqa 32(%rsp), %xmm10
  movdqa 48(%rsp), %xmm11
  movdqa 64(%rsp), %xmm12
  movdqa 80(%rsp), %xmm13
  movdqa 96(%rsp), %xmm14
  movdqa 112(%rsp), %xmm15
.Lgather_row:
  movdqu 0(%rdx), %xmm0
  pand %xmm8, %xmm0
  movdqu 16(%rdx), %xmm1
  pand %xmm9, %xmm1
  movdqu 32(%rdx), %xmm2
  pand %xmm10, %xmm2
  movdqu 48(%rdx), %xmm3
  pand %xmm11, %xmm3
  movdqu 64(%rdx), %xmm4
  pand %xmm12, %xmm4
  movdqu 80(%rdx), %xmm5
  pand %xmm13, %xmm5
  movdqu 96(%rdx), %xmm6
  pand %xmm14, %xmm6
  movdqu 112(%rdx), %xmm7
  pand %xmm15, %xmm7
  por %xmm4, %xmm0
  por %xmm5, %xmm1
  por %xmm6, %xmm2
  por %xmm7, %xmm3
  movdqu 128(%rdx), %xmm4
  pand 128(%rsp), %xmm4
  movdqu 144(%rdx), %xmm5
  pand 144(%rsp), %xmm5
  movdqu 160(%rdx), %xmm6
  pand 160(%rsp), %xmm6
  movdqu 176(%rdx), %xmm7
  pand 176(%rsp), %xmm7
  por %xmm4, %xmm0
  por %xmm5, %xmm1
  por %xmm6, %xmm2
  por %xmm7, %xmm3
  movdqu 192(%rdx), %xmm4
  pand 192(%rsp), %xmm4
  movdqu 208(%rdx), %xmm5
  pand 208(%rsp), %xmm5
  movdqu 224(%rdx), %xmm6
  pand 224(%rsp), %xmm6
  movdqu 240(%rdx), %xmm7
  pand 240(%rsp), %xmm7
  por %xmm4, %xmm0
  por %xmm5, %xmm1
  por %xmm6, %xmm2
  por %xmm7, %xmm3
  por %xmm1, %xmm0
  por %xmm3, %xmm2
  por %xmm2, %xmm0
  pshufd $0x4E, %xmm0, %xmm1
  por %xmm1, %xmm0
  movq %xmm0, (%rdi)
  lea 256(%rdx), %rdx
  lea 8(%rdi), %rdi
  dec %rsi
  jnz .Lgather_row
  pxor %xmm0, %xmm0
  xor %eax, %eax
.Lgather_wipe:
  movdqa %xmm0, (%rsp,%rax)
  add $16, %eax
  cmp $256, %eax
  jne .Lgather_wipe
  mov %rbp, %rsp
  pop %rbp
.Lgather_done:
  ret
TEV_FUNCTION_END(tev_bn_gather5_sse2)

// void tev_bn_gather5_avx2(Limb* r, size_t n, const Limb* table, Limb i)
// The same with AVX2: one 256-bit mask per four entries, all eight in
// %ymm8..%ymm15, so a row is eight masked loads and their ORs. All vector
// registers are cleared afterwards (the masks encode i).
TEV_FUNCTION(tev_bn_gather5_avx2)
  test %rsi, %rsi
  jz .Lgather_avx2_done
  vmovq %rcx, %xmm0
  vpbroadcastq %xmm0, %ymm0
  vmovdqu .Lgather_lanes(%rip), %ymm1
  vpbroadcastq .Lgather_step(%rip), %ymm2
  vpcmpeqq %ymm0, %ymm1, %ymm8
  vpaddq %ymm2, %ymm1, %ymm1
  vpcmpeqq %ymm0, %ymm1, %ymm9
  vpaddq %ymm2, %ymm1, %ymm1
  vpcmpeqq %ymm0, %ymm1, %ymm10
  vpaddq %ymm2, %ymm1, %ymm1
  vpcmpeqq %ymm0, %ymm1, %ymm11
  vpaddq %ymm2, %ymm1, %ymm1
  vpcmpeqq %ymm0, %ymm1, %ymm12
  vpaddq %ymm2, %ymm1, %ymm1
  vpcmpeqq %ymm0, %ymm1, %ymm13
  vpaddq %ymm2, %ymm1, %ymm1
  vpcmpeqq %ymm0, %ymm1, %ymm14
  vpaddq %ymm2, %ymm1, %ymm1
  vpcmpeqq %ymm0, %ymm1, %ymm15
.Lgather_avx2_row:
  vpand 0(%rdx), %ymm8, %ymm0
  vpand 32(%rdx), %ymm9, %ymm1
  vpand 64(%rdx), %ymm10, %ymm3
  vpand 96(%rdx), %ymm11, %ymm4
  vpand 128(%rdx), %ymm12, %ymm5
  vpor %ymm5, %ymm0, %ymm0
  vpand 160(%rdx), %ymm13, %ymm5
  vpor %ymm5, %ymm1, %ymm1
  vpand 192(%rdx), %ymm14, %ymm5
  vpor %ymm5, %ymm3, %ymm3
  vpand 224(%rdx), %ymm15, %ymm5
  vpor %ymm5, %ymm4, %ymm4
  vpor %ymm1, %ymm0, %ymm0
  vpor %ymm4, %ymm3, %ymm3
  vpor %ymm3, %ymm0, %ymm0
  vextracti128 $1, %ymm0, %xmm1
  vpor %xmm1, %xmm0, %xmm0
  vpshufd $0x4E, %xmm0, %xmm1
  vpor %xmm1, %xmm0, %xmm0
  vmovq %xmm0, (%rdi)
  lea 256(%rdx), %rdx
  lea 8(%rdi), %rdi
  dec %rsi
  jnz .Lgather_avx2_row
  vzeroall
.Lgather_avx2_done:
  ret
TEV_FUNCTION_END(tev_bn_gather5_avx2)

.section .rodata
.p2align 5
.Lgather_lanes:
  .quad 0, 1, 2, 3
.Lgather_step:
  .quad 4

.section .note.GNU-stack,"",@progbits
