#pragma once
// Under Wine, a character that X's input method composes (a dead key and a letter on a Brazilian
// keyboard: "~" then "a" gives "ã") arrives as a key-down of the reserved key VK_NONAME followed
// by its WM_CHAR, and no key-up of that key ever comes. Qt's Windows keyboard handling takes
// every such key-down after the first for an auto-repeat of the first and types the first
// character again ("Café Avô" became "Cafã Avã"). The window drops that key-down, so that the
// WM_CHAR after it reaches Qt alone and gives the character composed.

// True for such a key-down; the message is the platform's native one (a Windows MSG). Elsewhere
// always false.
bool TeclaDeComposicao(const void* mensagem);
