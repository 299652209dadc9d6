/*
 * Reports a composition key-down as handled, with result zero, so Qt never receives it.
 */
#include "ui/DescartaComposicao.h"

#include "platform/TeclaComposta.h"

bool DescartaTeclaDeComposicao(void* mensagem, qintptr* resultado) {
    if (!TeclaDeComposicao(mensagem))
        return false;
    *resultado = 0;
    return true;
}
