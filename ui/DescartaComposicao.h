#pragma once
// For the programs' windows' nativeEvent: the key-down Wine's input method sends ahead of each
// letter composed from a dead key (platform/TeclaComposta.h) is dropped, so that the letter
// reaches Qt alone. Qt hands key messages to a window's nativeEvent only, never to an
// application's native event filter, so each window that takes typing asks here.
#include <QtGlobal>

// True, with the result set, when the message was such a key-down.
bool DescartaTeclaDeComposicao(void* mensagem, qintptr* resultado);
