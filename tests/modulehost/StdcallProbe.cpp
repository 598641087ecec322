#include "modulehost/StdcallProbe.h"

#include <vector>

// cdecl: std::int32_t quelvarProbeCall(const void* fn, const std::uint32_t* args, std::uint32_t count,
//                                      std::uint32_t* out /* bytes popped, registers kept */)
// ESP is kept in memory, not in a register, so a callee that clobbers a callee-saved register
// cannot hide an unbalanced stack; the caller's frame is restored from it before anything is pushed.
asm(R"(
    .data
    .balign 4
_quelvarProbeEspBefore:
    .long 0
    .text
    .globl _quelvarProbeCall
    .def _quelvarProbeCall; .scl 2; .type 32; .endef
_quelvarProbeCall:
    pushl %ebp
    movl %esp, %ebp
    pushl %ebx
    pushl %esi
    pushl %edi
    movl %esp, _quelvarProbeEspBefore
    movl 12(%ebp), %esi
    movl 16(%ebp), %ecx
1:  testl %ecx, %ecx
    jz 2f
    decl %ecx
    pushl (%esi,%ecx,4)
    jmp 1b
2:  movl 8(%ebp), %eax
    movl $0x0B0B0B0B, %ebx
    movl $0x05050505, %esi
    movl $0x0D0D0D0D, %edi
    call *%eax
    movl %esp, %edx
    subl _quelvarProbeEspBefore, %edx
    movl _quelvarProbeEspBefore, %esp
    pushl %eax
    movl 20(%ebp), %ecx
    movl 16(%ebp), %eax
    shll $2, %eax
    addl %edx, %eax
    movl %eax, 0(%ecx)
    xorl %eax, %eax
    cmpl $0x0B0B0B0B, %ebx
    jne 3f
    cmpl $0x05050505, %esi
    jne 3f
    cmpl $0x0D0D0D0D, %edi
    jne 3f
    movl $1, %eax
3:  movl %eax, 4(%ecx)
    popl %eax
    popl %edi
    popl %esi
    popl %ebx
    popl %ebp
    ret
)");

extern "C" std::int32_t quelvarProbeCall(const void* fn, const std::uint32_t* args, std::uint32_t count,
                                         std::uint32_t* out);

namespace modulehost {

StdcallOutcome CallAndMeasure(const void* fn, std::initializer_list<std::uint32_t> args) {
  const std::vector<std::uint32_t> stack(args);
  std::uint32_t out[2] = {0, 0};
  StdcallOutcome outcome;
  outcome.status = quelvarProbeCall(fn, stack.data(), static_cast<std::uint32_t>(stack.size()), out);
  outcome.bytesPopped = out[0];
  outcome.calleeSavedKept = out[1] != 0;
  return outcome;
}

}  // namespace modulehost
