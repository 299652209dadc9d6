// The rollout's children and its temporary folder through the Windows API: a program that
// cannot be started raises, one that ran gives its code, its files are made anew, and the
// folder is a new one, gone with its files.
#include "TempDir.h"
#include "platform/Caminho.h"
#include "platform/Erro.h"
#include "platform/Processos.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <chrono>
#include <filesystem>
#include <thread>

namespace fs = std::filesystem;

namespace {

std::string Cmd() {
    char pasta[MAX_PATH] = {};
    GetSystemDirectoryA(pasta, sizeof pasta);
    return JuntaCaminho(pasta, "cmd.exe");
}

std::optional<int> EsperaFim(TFilho& filho) {
    const auto fim = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    std::optional<int> codigo;
    while (!(codigo = filho.Terminou()) && std::chrono::steady_clock::now() < fim)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    return codigo;
}

} // namespace

TEST(TFilhoWindows, RaisesExactlyWhenNeverStartedAndNeverWritesOverAFile) {
    TempDir pasta;
    const std::string saida = (pasta.Path() / "saida").string();
    EXPECT_THROW(
        TFilho::Inicia((pasta.Path() / "nao-existe.exe").string(), {}, saida, saida + ".erros"),
        EErro);
    fs::remove(saida);
    fs::remove(saida + ".erros");

    // Its streams, the only handles it inherits, reach the files.
    TFilho filho = TFilho::Inicia(Cmd(), {"/c", "echo escrito& echo erro 1>&2& exit 3"}, saida,
                                  saida + ".erros");
    TFilho outro = std::move(filho);
    EXPECT_EQ(EsperaFim(outro), 3);
    EXPECT_EQ(ReadAll(saida), "escrito\r\n");
    EXPECT_EQ(ReadAll(saida + ".erros"), "erro \r\n");

    // The names are taken now: a second start there is refused, the files left as they are.
    const std::string existente = pasta.Write("existente", "antes");
    EXPECT_THROW(TFilho::Inicia(Cmd(), {"/c", "echo escrito"}, existente, saida + ".outro"), EErro);
    EXPECT_EQ(ReadAll(existente), "antes");
}

TEST(TPastaTemporariaWindows, IsANewFolderGoneWithItsFiles) {
    std::string a, b;
    {
        TPastaTemporaria primeira("importa-caderno-");
        TPastaTemporaria segunda("importa-caderno-");
        a = primeira.Caminho();
        b = segunda.Caminho();
        EXPECT_NE(a, b);
        EXPECT_TRUE(ExistePasta(a));
        EXPECT_TRUE(fs::is_empty(a));
        WriteAll(fs::path(a) / "0-1.saida", "x");
    }
    EXPECT_FALSE(ExisteAlgo(a));
    EXPECT_FALSE(ExisteAlgo(b));
}
