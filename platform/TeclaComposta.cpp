#include "platform/TeclaComposta.h"

#if defined(_WIN32)
#include <windows.h>

bool TeclaDeComposicao(const void* mensagem) {
    // No keyboard has VK_NONAME: only Wine's input method sends it.
    const auto* m = static_cast<const MSG*>(mensagem);
    return m->message == WM_KEYDOWN && m->wParam == VK_NONAME;
}
#else
bool TeclaDeComposicao(const void*) {
    return false;
}
#endif
