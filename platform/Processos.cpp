/*
 * Starts a child program with its standard output and error going into newly created files, then
 * polls for its end, asks it to stop or kills it: CreateProcessW on Windows, the shared launcher
 * Lanca on POSIX. TFilho owns one child, and both of its moves go through Troca. Its destructor
 * kills and waits for a child whose code was never collected. Terminou keeps the exit code and the
 * resource use once it has them. On POSIX, ComecaFilho counts each child before it starts and
 * AcabaFilho counts it off once it is reaped, both under one mutex, so that SIGCHLD's default
 * action lasts until the last child is collected.
 */
#include "platform/Processos.h"

#include "platform/Erro.h"

#include <utility>

#if defined(_WIN32)
#include "platform/Caminho.h"
#include "platform/Programa.h"
#include "platform/Texto.h"

#include <vector>

#include <windows.h>

namespace {

// The system's text (Windows-1252) as the wide text CreateProcessW takes.
std::wstring Largo(const std::string& texto) {
    // With no characters there is nothing to size or convert, so the empty text is answered
    // directly.
    if (texto.empty())
        return std::wstring();
    // The first call has no output buffer and returns the count of wide characters needed. The
    // length is passed explicitly, so no terminator is counted: "abc" gives 3.
    const int n =
        MultiByteToWideChar(1252, 0, texto.data(), static_cast<int>(texto.size()), nullptr, 0);
    std::wstring largo(static_cast<size_t>(n), L'\0');
    MultiByteToWideChar(1252, 0, texto.data(), static_cast<int>(texto.size()), largo.data(), n);
    return largo;
}

// A file the child inherits as a standard stream.
HANDLE Herdado(const std::wstring& nome, DWORD acesso, DWORD criacao) {
    // bInheritHandle is TRUE so that the handle can pass to the child when CreateProcessW is
    // called with inheritance on.
    SECURITY_ATTRIBUTES atributos{sizeof atributos, nullptr, TRUE};
    return CreateFileW(nome.c_str(), acesso, FILE_SHARE_READ | FILE_SHARE_WRITE, &atributos,
                       criacao, FILE_ATTRIBUTE_NORMAL, nullptr);
}

} // namespace

TFilho TFilho::Inicia(const std::string& programa, const std::vector<std::string>& argumentos,
                      const std::string& saida, const std::string& erros) {
    // Windows hands the child one line, which the child splits itself, so each piece is quoted
    // only where needed: an argument a b goes in as "a b".
    std::string linha = ArgumentoNaLinhaDeComando(programa);
    for (const std::string& a : argumentos)
        linha += " " + ArgumentoNaLinhaDeComando(a);
    std::wstring linhaLarga = Largo(linha);

    // The NUL device gives the child an empty standard input.
    HANDLE entrada = Herdado(L"NUL", GENERIC_READ, OPEN_EXISTING);
    // Made anew: nothing may stand at either name beforehand.
    HANDLE out = Herdado(Largo(saida), GENERIC_WRITE, CREATE_NEW);
    HANDLE err = Herdado(Largo(erros), GENERIC_WRITE, CREATE_NEW);
    // Closes whichever of the three handles opened. The caller's copies are not needed once the
    // child holds its inherited ones, or once starting has failed.
    const auto fecha = [&] {
        for (HANDLE h : {entrada, out, err})
            if (h != INVALID_HANDLE_VALUE)
                CloseHandle(h);
    };
    if (entrada == INVALID_HANDLE_VALUE || out == INVALID_HANDLE_VALUE ||
        err == INVALID_HANDLE_VALUE) {
        // Read before fecha, since CloseHandle may set its own last error.
        const DWORD erro = GetLastError();
        fecha();
        throw EErro("N\xE3o foi poss\xEDvel criar " + CaminhoParaTexto(saida) + ": " +
                    TextoDoErroWindows(erro));
    }
    // Only the three streams are inherited, not every handle the caller left inheritable.
    HANDLE herdados[] = {entrada, out, err};
    SIZE_T tamanho = 0;
    // This sizing call has no list to fill: it only reports in tamanho the bytes that the list
    // needs.
    InitializeProcThreadAttributeList(nullptr, 1, 0, &tamanho);
    std::vector<char> memoria(tamanho);
    auto* atributos = reinterpret_cast<LPPROC_THREAD_ATTRIBUTE_LIST>(memoria.data());
    // If the list cannot be built, the child is still started, without it and without
    // EXTENDED_STARTUPINFO_PRESENT.
    const bool comLista = InitializeProcThreadAttributeList(atributos, 1, 0, &tamanho) &&
                          UpdateProcThreadAttribute(atributos, 0, PROC_THREAD_ATTRIBUTE_HANDLE_LIST,
                                                    herdados, sizeof herdados, nullptr, nullptr);
    STARTUPINFOEXW inicio{};
    inicio.StartupInfo.cb = sizeof inicio;
    inicio.StartupInfo.dwFlags = STARTF_USESTDHANDLES;
    inicio.StartupInfo.hStdInput = entrada;
    inicio.StartupInfo.hStdOutput = out;
    inicio.StartupInfo.hStdError = err;
    inicio.lpAttributeList = comLista ? atributos : nullptr;
    PROCESS_INFORMATION info{};
    const std::wstring caminho = Largo(programa);
    // CREATE_NEW_PROCESS_GROUP makes the child the head of its own group, whose id is its process
    // id. That id is the one PedeParada's Ctrl+Break is sent to.
    const BOOL ok =
        CreateProcessW(caminho.c_str(), linhaLarga.data(), nullptr, nullptr, TRUE,
                       CREATE_NEW_PROCESS_GROUP | (comLista ? EXTENDED_STARTUPINFO_PRESENT : 0),
                       nullptr, nullptr, &inicio.StartupInfo, &info);
    // Saved before DeleteProcThreadAttributeList and the CloseHandle calls can overwrite it.
    const DWORD erro = GetLastError();
    if (comLista)
        DeleteProcThreadAttributeList(atributos);
    fecha();
    if (!ok)
        throw EErro("N\xE3o foi poss\xEDvel iniciar " + programa + ": " + TextoDoErroWindows(erro));
    // Only the process handle is kept; the thread handle is not used.
    CloseHandle(info.hThread);
    TFilho filho;
    filho.processo_ = info.hProcess;
    filho.id_ = info.dwProcessId;
    return filho;
}

// The new object starts empty through its member initialisers, so the swap leaves outro empty and
// its destructor does nothing.
TFilho::TFilho(TFilho&& outro) noexcept {
    Troca(outro);
}

TFilho& TFilho::operator=(TFilho&& outro) noexcept {
    if (this != &outro) {
        // After the move *this is empty and antigo holds the old child. Troca then takes outro's,
        // and antigo's destructor ends the old child when the block closes.
        TFilho antigo(std::move(*this)); // the child held until now, ended at the brace
        Troca(outro);
    }
    return *this;
}

void TFilho::Troca(TFilho& outro) noexcept {
    std::swap(processo_, outro.processo_);
    std::swap(id_, outro.id_);
    std::swap(codigo_, outro.codigo_);
    std::swap(uso_, outro.uso_);
}

TFilho::~TFilho() {
    if (!processo_)
        return;
    // A child whose code Terminou never collected is ended with code 1 and waited for before its
    // handle is closed.
    if (!codigo_) {
        TerminateProcess(processo_, 1);
        WaitForSingleObject(processo_, INFINITE);
    }
    CloseHandle(processo_);
    processo_ = nullptr;
}

std::optional<int> TFilho::Terminou() {
    // Once known, the code is returned without asking the system again. An empty object answers
    // nullopt.
    if (codigo_ || !processo_)
        return codigo_;
    // A zero timeout only polls: anything but signalled means it is still running.
    if (WaitForSingleObject(processo_, 0) != WAIT_OBJECT_0)
        return std::nullopt;
    DWORD codigo = 0;
    GetExitCodeProcess(processo_, &codigo);
    FILETIME criado, fim, nucleo, usuario;
    if (GetProcessTimes(processo_, &criado, &fim, &nucleo, &usuario)) {
        auto segundos = [](const FILETIME& t) {
            // FILETIME counts 100-nanosecond units, 1e7 to the second: 25,000,000 units give 2.5
            // s. MemoriaKb stays 0 on Windows.
            return static_cast<double>((static_cast<unsigned long long>(t.dwHighDateTime) << 32) |
                                       t.dwLowDateTime) /
                   1e7;
        };
        uso_.SegundosCpu = segundos(nucleo) + segundos(usuario);
    }
    codigo_ = static_cast<int>(codigo);
    return codigo_;
}

void TFilho::PedeParada() {
    // Sent to the group that CREATE_NEW_PROCESS_GROUP made, whose id is the child's process id.
    if (processo_ && !codigo_)
        GenerateConsoleCtrlEvent(CTRL_BREAK_EVENT, id_);
}

void TFilho::Mata() {
    if (processo_ && !codigo_)
        TerminateProcess(processo_, 1);
}

#else
#include "platform/Caminho.h"
#include "platform/Descritor.h"
#include "platform/Lancamento.h"
#include "platform/Texto.h"

#include <cerrno>
#include <fcntl.h>
#include <mutex>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// A file made anew for the child: refused when anything stands at the name, a link included,
// so that nobody can have it written through a name laid there beforehand.
TDescritor CriaNovo(const std::string& nome) {
    // O_CLOEXEC keeps the caller's copy out of any other program this process starts. Lanca places
    // the file as the child's stream. Mode 0600 leaves it to the owner alone.
    TDescritor fd(::open(nome.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600));
    if (!fd.Aberto())
        throw EErro("N\xE3o foi poss\xEDvel criar " + CaminhoParaTexto(nome) + ": " +
                    MensagemDoSistema(errno));
    return fd;
}

// With SIGCHLD ignored (a caller may be started so) the system reaps the children itself and
// their codes are lost: while any child of this class runs, SIGCHLD has its default action, the
// caller's own put back after the last one.
std::mutex sinalDosFilhos;
// The count of started children not yet reaped. sinalTrocado records whether the first of them
// changed SIGCHLD, and sinalAntes keeps the caller's action to put back.
int filhosVivos = 0;
bool sinalTrocado = false;
struct sigaction sinalAntes;

void ComecaFilho() {
    std::lock_guard trava(sinalDosFilhos);
    // Only the child that finds the count at zero looks at SIGCHLD. With two overlapping children
    // the second only raises the count to 2.
    if (filhosVivos++ > 0)
        return;
    struct sigaction atual;
    ::sigaction(SIGCHLD, nullptr, &atual);
    // SA_NOCLDWAIT also makes the system reap children on its own, just as SIG_IGN does.
    sinalTrocado = atual.sa_handler == SIG_IGN || (atual.sa_flags & SA_NOCLDWAIT);
    if (!sinalTrocado)
        return;
    sinalAntes = atual;
    // Default action, no flags and an empty mask.
    struct sigaction padrao {};
    sigemptyset(&padrao.sa_mask);
    padrao.sa_handler = SIG_DFL;
    ::sigaction(SIGCHLD, &padrao, nullptr);
}

void AcabaFilho() {
    std::lock_guard trava(sinalDosFilhos);
    // The caller's action is put back only when the last child is counted off, and only if it was
    // changed.
    if (--filhosVivos == 0 && sinalTrocado) {
        ::sigaction(SIGCHLD, &sinalAntes, nullptr);
        sinalTrocado = false;
    }
}

} // namespace

TFilho TFilho::Inicia(const std::string& programa, const std::vector<std::string>& argumentos,
                      const std::string& saida, const std::string& erros) {
    // Both files are made before ComecaFilho, so a failure here leaves the count untouched. These
    // descriptors close when Inicia returns; the child keeps its own copies.
    const TDescritor out = CriaNovo(saida);
    const TDescritor err = CriaNovo(erros);
    // In field order: the path, argv[0] as the path itself, no input (so /dev/null), the two
    // files, not detached, and its own process group.
    TLancamento lancamento{programa, {programa}, nullptr, &out, &err, false, true};
    lancamento.Argumentos.insert(lancamento.Argumentos.end(), argumentos.begin(), argumentos.end());
    // Counted before the fork, so that a child ending at once is not reaped by the system before
    // SIGCHLD's default action is in place.
    ComecaFilho();
    TFilho filho;
    try {
        filho.pid_ = Lanca(lancamento);
    } catch (...) {
        // The count is undone for a child that never started. filho keeps pid_ -1, so its
        // destructor does nothing.
        AcabaFilho();
        throw;
    }
    return filho;
}

TFilho::TFilho(TFilho&& outro) noexcept {
    Troca(outro);
}

TFilho& TFilho::operator=(TFilho&& outro) noexcept {
    if (this != &outro) {
        TFilho antigo(std::move(*this)); // the child held until now, ended at the brace
        Troca(outro);
    }
    return *this;
}

void TFilho::Troca(TFilho& outro) noexcept {
    std::swap(pid_, outro.pid_);
    std::swap(codigo_, outro.codigo_);
    std::swap(uso_, outro.uso_);
}

TFilho::~TFilho() {
    // Nothing to do for an object that never started, was moved from, or whose code was collected;
    // AcabaFilho already ran for the last case.
    if (pid_ <= 0 || codigo_)
        return;
    ::kill(pid_, SIGKILL);
    int status;
    // Retried while a signal interrupts it. Reaping leaves no zombie behind.
    while (::waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
    }
    AcabaFilho();
}

std::optional<int> TFilho::Terminou() {
    if (codigo_ || pid_ <= 0)
        return codigo_;
    int status = 0;
    rusage uso{};
    pid_t r;
    // WNOHANG returns 0 while the child runs. wait4 also fills in the child's resource use.
    while ((r = ::wait4(pid_, &status, WNOHANG, &uso)) < 0 && errno == EINTR) {
    }
    if (r == 0)
        return std::nullopt;
    if (r < 0) {
        // Waited for elsewhere: its code is gone, and its number may be another's soon.
        const int erro = errno;
        // pid_ becomes -1 so that the destructor kills and waits for nothing, since the number may
        // now name another process.
        const pid_t pid = std::exchange(pid_, -1);
        AcabaFilho();
        throw EErro("N\xE3o foi poss\xEDvel saber como terminou o processo " + std::to_string(pid) +
                    ": " + MensagemDoSistema(erro));
    }
    // Seconds and microseconds are added separately. For example, 1 s and 700000 µs of user time
    // plus 500000 µs of system time give 1 + 1.2 = 2.2.
    uso_.SegundosCpu = static_cast<double>(uso.ru_utime.tv_sec + uso.ru_stime.tv_sec) +
                       static_cast<double>(uso.ru_utime.tv_usec + uso.ru_stime.tv_usec) / 1e6;
    // Linux reports ru_maxrss in kilobytes.
    uso_.MemoriaKb = uso.ru_maxrss;
    // A child killed by SIGKILL (9) gives 137, the shell's convention.
    codigo_ = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    AcabaFilho();
    return codigo_;
}

void TFilho::PedeParada() {
    if (pid_ > 0 && !codigo_)
        ::kill(pid_, SIGTERM);
}

void TFilho::Mata() {
    if (pid_ > 0 && !codigo_)
        ::kill(pid_, SIGKILL);
}

#endif
