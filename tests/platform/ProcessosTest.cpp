// The children of a rollout and the viewer's start: what the child is given (its streams and
// nothing else, its signals at their defaults), what the caller learns (never started, or
// started and ended with a code), and the files the child writes, made anew.
#include "platform/Processos.h"
#include "platform/Erro.h"
#include "platform/Programa.h"

#include "Espera.h"
#include "TempDir.h"

#include <gtest/gtest.h>

#include <csignal>
#include <fcntl.h>
#include <sstream>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// Waits for the child's end, with a deadline; its code, or nullopt when it did not end.
std::optional<int> EsperaFim(TFilho& filho) {
    std::optional<int> codigo;
    EsperaAte([&] { return (codigo = filho.Terminou()).has_value(); });
    return codigo;
}

// The numbers listed one a line.
std::vector<int> Numeros(const std::string& texto) {
    std::istringstream linhas(texto);
    std::vector<int> numeros;
    for (int n; linhas >> n;)
        numeros.push_back(n);
    return numeros;
}

// Whether a process of that number still exists, a zombie included.
bool Existe(pid_t pid) {
    return ::kill(pid, 0) == 0;
}

// The caller's disposition of a signal, put back when the object goes.
class TSinalNoTeste {
public:
    TSinalNoTeste(int sinal, void (*acao)(int)) : sinal_(sinal) {
        antes_ = std::signal(sinal, acao);
    }
    ~TSinalNoTeste() { std::signal(sinal_, antes_); }

private:
    int sinal_;
    void (*antes_)(int);
};

// A descriptor left open without close-on-exec, as a careless library would leave one.
class TDescritorSolto {
public:
    TDescritorSolto() {
        const int fd = ::open("/dev/null", O_RDONLY);
        numero_ = ::fcntl(fd, F_DUPFD, 40);
        ::close(fd);
    }
    ~TDescritorSolto() { ::close(numero_); }
    int Numero() const { return numero_; }

private:
    int numero_;
};

} // namespace

TEST(TFilho, AChildHasOnlyItsThreeStreamsOpen) {
    TempDir pasta;
    TDescritorSolto solto;
    ASSERT_GE(solto.Numero(), 40);
    const std::string lista = (pasta.Path() / "lista").string();
    // ls lists its own descriptors: the three streams and the folder it reads.
    TFilho filho = TFilho::Inicia("/bin/ls", {"/proc/self/fd"}, lista, lista + ".erros");
    ASSERT_EQ(EsperaFim(filho), 0) << ReadAll(lista + ".erros");
    EXPECT_EQ(Numeros(ReadAll(lista)), (std::vector<int>{0, 1, 2, 3}));
}

TEST(WinExec, TheViewerHasOnlyItsThreeStreamsOpen) {
    TempDir pasta;
    TDescritorSolto solto;
    const fs::path lista = pasta.Path() / "lista";
    ASSERT_TRUE(WinExec("/bin/sh -c \"ls /proc/self/fd > " + lista.string() + ".parcial && mv " +
                            lista.string() + ".parcial " + lista.string() + "\"",
                        JanelaMaximizada));
    ASSERT_TRUE(EsperaAte([&] { return fs::exists(lista); }));
    EXPECT_EQ(Numeros(ReadAll(lista)), (std::vector<int>{0, 1, 2, 3}));
}

// A caller may run with signals ignored or blocked (started by a script in the background, or
// by a program that ignores SIGCHLD): the child starts with every one at its default.
TEST(TFilho, AChildStartsWithNoSignalIgnoredOrBlocked) {
    TempDir pasta;
    TSinalNoTeste filhos(SIGCHLD, SIG_IGN);
    TSinalNoTeste interrupcao(SIGINT, SIG_IGN);
    TSinalNoTeste pipe(SIGPIPE, SIG_IGN);
    sigset_t termino, antes;
    sigemptyset(&termino);
    sigaddset(&termino, SIGTERM);
    ::pthread_sigmask(SIG_BLOCK, &termino, &antes);
    const std::string saida = (pasta.Path() / "sinais").string();
    TFilho filho = TFilho::Inicia("/bin/grep", {"-E", "^Sig(Blk|Ign):", "/proc/self/status"}, saida,
                                  saida + ".erros");
    ::pthread_sigmask(SIG_SETMASK, &antes, nullptr);
    ASSERT_EQ(EsperaFim(filho), 0) << ReadAll(saida + ".erros");
    EXPECT_EQ(ReadAll(saida), "SigBlk:\t0000000000000000\nSigIgn:\t0000000000000000\n");
}

// With SIGCHLD ignored the system would reap the child itself and its code would be lost, the
// caller waiting for it forever.
TEST(TFilho, AChildOfACallerIgnoringSigchldIsWaitedForAndItsCodeRead) {
    TempDir pasta;
    TSinalNoTeste filhos(SIGCHLD, SIG_IGN);
    const std::string saida = (pasta.Path() / "saida").string();
    TFilho filho = TFilho::Inicia("/bin/sh", {"-c", "exit 7"}, saida, saida + ".erros");
    EXPECT_EQ(EsperaFim(filho), 7);
    EXPECT_EQ(filho.Terminou(), 7) << "the same at every later call";
    EXPECT_EQ(std::signal(SIGCHLD, SIG_IGN), SIG_IGN) << "the caller's own put back";
}

// Never started raises; started and failed is a code.
TEST(TFilho, RaisesExactlyWhenTheProgramCouldNotBeStarted) {
    TempDir pasta;
    const std::string semPermissao = pasta.Write("sem-permissao", "#!/bin/sh\nexit 0\n");
    ::chmod(semPermissao.c_str(), 0644);
    struct Caso {
        std::string programa;
        std::vector<std::string> argumentos;
        std::optional<int> codigo; // nullopt: never started
    };
    const std::vector<Caso> casos = {
        {"/nao/existe/programa-cadofertas", {}, std::nullopt},
        {semPermissao, {}, std::nullopt},
        {pasta.Path().string(), {}, std::nullopt},
        {"/bin/sh", {"-c", "exit 3"}, 3},
        {"/bin/sh", {"-c", "kill -9 $$"}, 128 + SIGKILL},
    };
    int n = 0;
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.programa);
        const std::string saida = (pasta.Path() / std::to_string(n++)).string();
        if (!c.codigo) {
            try {
                TFilho::Inicia(c.programa, c.argumentos, saida, saida + ".erros");
                ADD_FAILURE() << "started";
            } catch (const EErro& e) {
                EXPECT_EQ(
                    e.Message().rfind("N\xE3o foi poss\xEDvel iniciar " + c.programa + ": ", 0), 0u)
                    << e.Message();
            }
            continue;
        }
        TFilho filho = TFilho::Inicia(c.programa, c.argumentos, saida, saida + ".erros");
        EXPECT_EQ(EsperaFim(filho), c.codigo);
    }
}

// The output files are made anew: a link laid at the name beforehand is never followed, a file
// standing there never overwritten.
TEST(TFilho, NeverWritesThroughWhatStandsAtItsFilesNames) {
    TempDir pasta;
    const std::string alvo = pasta.Write("alvo", "intocado");
    const std::string link = (pasta.Path() / "link").string();
    fs::create_symlink(alvo, link);
    const std::string existente = pasta.Write("existente", "antes");
    const std::string livre = (pasta.Path() / "livre").string();
    for (const std::string& tomado : {link, existente}) {
        SCOPED_TRACE(tomado);
        EXPECT_THROW(TFilho::Inicia("/bin/echo", {"escrito"}, tomado, livre + ".erros"), EErro);
        EXPECT_THROW(TFilho::Inicia("/bin/echo", {"escrito"}, livre, tomado), EErro);
        fs::remove(livre);
        fs::remove(livre + ".erros");
    }
    EXPECT_EQ(ReadAll(alvo), "intocado");
    EXPECT_EQ(ReadAll(existente), "antes");
}

TEST(TFilho, MovesWithoutLosingOrLeavingAChild) {
    TempDir pasta;
    // A child that tells its process number, then waits.
    const auto inicia = [&](const std::string& nome, pid_t& pid) {
        const std::string saida = (pasta.Path() / nome).string();
        TFilho filho =
            TFilho::Inicia("/bin/sh", {"-c", "echo $$; exec sleep 600"}, saida, saida + ".erros");
        EXPECT_TRUE(EsperaAte([&] { return Numeros(ReadAll(saida)).size() == 1; }));
        pid = Numeros(ReadAll(saida)).at(0);
        return filho;
    };
    pid_t p1, p2;
    TFilho primeiro = inicia("primeiro", p1);
    TFilho segundo = inicia("segundo", p2);
    TFilho terceiro = std::move(primeiro);
    terceiro = std::move(segundo);
    // The child held before the assignment is ended and waited for: not even a zombie stays.
    EXPECT_FALSE(Existe(p1));
    EXPECT_TRUE(Existe(p2));
    EXPECT_FALSE(primeiro.Terminou()); // NOLINT(bugprone-use-after-move): moved from on purpose
    EXPECT_FALSE(segundo.Terminou());  // NOLINT(bugprone-use-after-move)
    TFilho& mesmo = terceiro;
    terceiro = std::move(mesmo);
    EXPECT_TRUE(Existe(p2)) << "kept through a move onto itself";
    terceiro.PedeParada();
    EXPECT_EQ(EsperaFim(terceiro), 128 + SIGTERM);
    EXPECT_FALSE(Existe(p2));
}
