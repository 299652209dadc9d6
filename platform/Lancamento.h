#pragma once
// The one way this program starts another on POSIX, shared by the viewer's start (detached, on
// its own) and the stores' commands of a rollout (children the caller waits for). The child
// gets only its three standard streams: every other descriptor is closed, whether or not it was
// marked close-on-exec; every signal back to its default action and none blocked, whatever the
// caller had (a caller started with SIGCHLD or SIGINT ignored must not pass that on). Signals
// stay blocked from the fork to the exec, so that a Ctrl+C typed in that gap is neither taken by
// the child as its own nor lost by the caller.
#if !defined(_WIN32)
#include "platform/Descritor.h"

#include <string>
#include <sys/types.h>
#include <vector>

struct TLancamento {
    std::string Programa;                // the full path of the program
    std::vector<std::string> Argumentos; // its name first, as the program sees it
    // The standard streams; a closed one is /dev/null.
    const TDescritor* Entrada = nullptr;
    const TDescritor* Saida = nullptr;
    const TDescritor* Erros = nullptr;
    // Runs in a session of its own, adopted by the system: no child of the caller's to wait for.
    bool Desacoplado = false;
    // In a process group of its own (a Ctrl+C on the terminal reaching only the caller) and, on
    // Linux, sent SIGTERM when the caller dies.
    bool GrupoProprio = false;
};

// Starts the program; returns the child's id (0 for a detached one, which is nobody's child).
// Raises EErro exactly when the program was never started: the fork failed, or the exec did
// (told back through a pipe closed on a good exec), the text "Não foi possível iniciar <path>:
// <the system's reason>". A program that started and then failed is the caller's to wait for.
pid_t Lanca(const TLancamento& lancamento);
#endif
