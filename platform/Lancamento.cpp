// Starting another program on POSIX: fork, the child's house kept, exec.
#if !defined(_WIN32)
#include "platform/Lancamento.h"

#include "platform/Caminho.h"
#include "platform/Erro.h"
#include "platform/Texto.h"

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <pthread.h>
#include <sys/wait.h>
#include <unistd.h>
#if defined(__linux__)
#include <sys/prctl.h>
#endif

namespace {

// The descriptor the exec's failure is told through, in the child.
constexpr int DescritorDoAviso = 3;

// Everything the child needs, made before the fork: after it only async-signal-safe calls.
struct TPreparo {
    const char* programa;
    char* const* argv;
    int fluxos[3];
    int aviso;
    bool grupoProprio;
    pid_t pai;
};

void FechaDescritoresDesde(int primeiro) {
#if defined(__GLIBC__) && (__GLIBC__ > 2 || (__GLIBC__ == 2 && __GLIBC_MINOR__ >= 34))
    ::closefrom(primeiro);
#else
    long maximo = ::sysconf(_SC_OPEN_MAX);
    if (maximo < 0 || maximo > 65536)
        maximo = 65536;
    for (int fd = primeiro; fd < maximo; ++fd)
        ::close(fd);
#endif
}

[[noreturn]] void Avisa(int aviso, int erro) {
    [[maybe_unused]] auto n = ::write(aviso, &erro, sizeof erro);
    ::_exit(127);
}

// Every signal back to its default action. Going through SIG_IGN first discards any that
// arrived, blocked, since the fork: a Ctrl+C then was meant for the caller's group, which the
// child has left (the caller, which blocked it too, takes it on its own).
void SinaisPadrao() {
    for (int s = 1; s < NSIG; ++s) {
        if (s == SIGKILL || s == SIGSTOP)
            continue;
        struct sigaction acao {};
        sigemptyset(&acao.sa_mask);
        acao.sa_handler = SIG_IGN;
        if (::sigaction(s, &acao, nullptr) != 0)
            continue; // one the C library keeps for itself
        acao.sa_handler = SIG_DFL;
        ::sigaction(s, &acao, nullptr);
    }
}

// The streams onto 0, 1 and 2, the pipe onto 3, and nothing else open.
void ArrumaDescritores(const TPreparo& p) {
    int fluxos[3];
    for (int i = 0; i < 3; ++i) {
        fluxos[i] = p.fluxos[i];
        // Out of the way of 0 to 3 first, so that no dup2 below covers one still to be moved.
        if (fluxos[i] >= 0 && fluxos[i] <= DescritorDoAviso)
            fluxos[i] = ::fcntl(fluxos[i], F_DUPFD_CLOEXEC, DescritorDoAviso + 1);
    }
    int aviso = p.aviso;
    if (aviso <= DescritorDoAviso)
        aviso = ::fcntl(aviso, F_DUPFD_CLOEXEC, DescritorDoAviso + 1);
    if (aviso < 0)
        ::_exit(127);
    if (::dup2(aviso, DescritorDoAviso) < 0 || ::fcntl(DescritorDoAviso, F_SETFD, FD_CLOEXEC) != 0)
        ::_exit(127);
    for (int i = 0; i < 3; ++i) {
        int origem = fluxos[i];
        if (p.fluxos[i] < 0)
            origem = ::open("/dev/null", (i == 0 ? O_RDONLY : O_WRONLY) | O_CLOEXEC);
        if (origem < 0 || ::dup2(origem, i) < 0)
            Avisa(DescritorDoAviso, errno);
    }
    FechaDescritoresDesde(DescritorDoAviso + 1);
}

[[noreturn]] void Executa(const TPreparo& p) {
    ArrumaDescritores(p);
    SinaisPadrao();
#if defined(__linux__)
    if (p.grupoProprio) {
        // After the signals' reset, so that a SIGTERM for a caller gone meanwhile stays pending.
        ::prctl(PR_SET_PDEATHSIG, SIGTERM);
        if (::getppid() != p.pai)
            ::_exit(127);
    }
#endif
    sigset_t nenhum;
    sigemptyset(&nenhum);
    ::pthread_sigmask(SIG_SETMASK, &nenhum, nullptr);
    ::execv(p.programa, p.argv);
    Avisa(DescritorDoAviso, errno);
}

// Signals blocked in this thread while the object lives.
class TSinaisBloqueados {
public:
    TSinaisBloqueados() {
        sigset_t todos;
        sigfillset(&todos);
        ::pthread_sigmask(SIG_BLOCK, &todos, &antes_);
    }
    ~TSinaisBloqueados() { ::pthread_sigmask(SIG_SETMASK, &antes_, nullptr); }
    TSinaisBloqueados(const TSinaisBloqueados&) = delete;
    TSinaisBloqueados& operator=(const TSinaisBloqueados&) = delete;

private:
    sigset_t antes_;
};

void EsperaPor(pid_t pid) {
    int estado;
    while (::waitpid(pid, &estado, 0) < 0 && errno == EINTR) {
    }
}

[[noreturn]] void NaoIniciou(const std::string& programa, int erro) {
    throw EErro("N\xE3o foi poss\xEDvel iniciar " + CaminhoParaTexto(programa) + ": " +
                MensagemDoSistema(erro));
}

int Descritor(const TDescritor* d) {
    return d && d->Aberto() ? d->Get() : -1;
}

} // namespace

pid_t Lanca(const TLancamento& l) {
    std::vector<std::string> textos = l.Argumentos;
    if (textos.empty())
        textos.push_back(l.Programa);
    std::vector<char*> argv;
    argv.reserve(textos.size() + 1);
    for (std::string& t : textos)
        argv.push_back(t.data());
    argv.push_back(nullptr);

    int fds[2];
    if (::pipe2(fds, O_CLOEXEC) != 0)
        NaoIniciou(l.Programa, errno);
    TDescritor leitura(fds[0]);
    TDescritor escrita(fds[1]);
    const TPreparo preparo{l.Programa.c_str(),
                           argv.data(),
                           {Descritor(l.Entrada), Descritor(l.Saida), Descritor(l.Erros)},
                           escrita.Get(),
                           l.GrupoProprio,
                           ::getpid()};

    pid_t pid;
    {
        TSinaisBloqueados bloqueados;
        pid = ::fork();
        if (pid == 0) {
            if (l.Desacoplado) {
                // The middle process leaves the caller's session and ends at once: the program,
                // its child, is adopted by the system and leaves no zombie behind.
                ::setsid();
                const pid_t programa = ::fork();
                if (programa < 0)
                    Avisa(preparo.aviso, errno);
                if (programa > 0)
                    ::_exit(0);
            } else if (l.GrupoProprio) {
                ::setpgid(0, 0);
            }
            Executa(preparo);
        }
        // Set on both sides: whichever comes first, the child is in its group before anything
        // here may signal it.
        if (pid > 0 && l.GrupoProprio && !l.Desacoplado)
            ::setpgid(pid, pid);
    }
    if (pid < 0)
        NaoIniciou(l.Programa, errno);
    escrita.Fecha();
    if (l.Desacoplado)
        EsperaPor(pid);

    int erro = 0;
    ssize_t lidos;
    while ((lidos = ::read(leitura.Get(), &erro, sizeof erro)) < 0 && errno == EINTR) {
    }
    if (lidos == 0)
        return l.Desacoplado ? 0 : pid;
    if (!l.Desacoplado)
        EsperaPor(pid);
    NaoIniciou(l.Programa, lidos == static_cast<ssize_t>(sizeof erro) ? erro : EIO);
}
#endif
