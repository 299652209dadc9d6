// The booklet as a workbook: loading the first sheet of a 100,000-row .xlsx (as Excel saves it:
// shared strings, numbers with a currency format) into lines, beside the same booklet saved as
// ";"-separated text. The workbook is written by a child process, so that this process's peak
// memory is that of the loads alone.
#include "import/OfertaArquivo.h"

#include <benchmark/benchmark.h>
#include <xlsxwriter.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// The text booklet and the workbook both hold this many lines: the loops below write rows 1 to
// 99,999 after the heading row 0, and Carrega expects the loader to give all 100,000, heading
// counted.
constexpr int NumeroLinhas = 100'000; // the heading included

double PicoMemoriaMB() {
    rusage uso{};
    getrusage(RUSAGE_SELF, &uso);
    // Dividing ru_maxrss by 1024 gives MiB; the peak is a high-water mark, so a later reading
    // includes every earlier load in the process.
    return static_cast<double>(uso.ru_maxrss) / 1024.0; // KiB on Linux
}

// Picked by i % 6, so consecutive products cycle through an empty suffix and five unit suffixes.
const char* const Sufixos[] = {"", " UN", " 5 KG", " CAIXA C/12", " 1 L", " PCT 500 G"};

void EscrevePlanilha(const std::string& nome) {
    lxw_workbook* pasta = workbook_new(nome.c_str());
    lxw_worksheet* aba = workbook_add_worksheet(pasta, nullptr);
    lxw_format* moeda = workbook_add_format(pasta);
    format_set_num_format(moeda, "\"R$\" #,##0.00");
    worksheet_write_string(aba, 0, 0, "BARRAS", nullptr);
    worksheet_write_string(aba, 0, 1, "DESCRICAO", nullptr);
    worksheet_write_string(aba, 0, 2, "PRECO", nullptr);
    char descricao[64];
    // For i = 1234 the barcode is 7890000000000 + 8638 = 7890000008638, the description is
    // "PRODUTO 0001234 1 L" (1234 % 6 = 4), and the price is 234 + 34/100 = 234.34 with the
    // currency format; EscreveTexto writes the same row as "7890000008638;PRODUTO 0001234 1
    // L;234,34;".
    for (int i = 1; i < NumeroLinhas; ++i) {
        std::snprintf(descricao, sizeof descricao, "PRODUTO %07d%s", i, Sufixos[i % 6]);
        worksheet_write_number(aba, i, 0, 7890000000000.0 + i * 7, nullptr);
        worksheet_write_string(aba, i, 1, descricao, nullptr);
        worksheet_write_number(aba, i, 2, (i % 500) + (i % 100) / 100.0, moeda);
    }
    // Exits rather than throws because it runs in the forked child; the parent sees status 1 and
    // raises its own error.
    if (workbook_close(pasta) != LXW_NO_ERROR)
        std::_Exit(1);
}

void EscreveTexto(const std::string& nome) {
    std::FILE* f = std::fopen(nome.c_str(), "wb");
    if (!f)
        throw std::runtime_error("cannot create " + nome);
    // Each line ends in ";" and CRLF, with a comma as the decimal separator, so the values match
    // the workbook's cell for cell.
    std::fputs("BARRAS;DESCRICAO;PRECO;\r\n", f);
    for (int i = 1; i < NumeroLinhas; ++i)
        std::fprintf(f, "%lld;PRODUTO %07d%s;%d,%02d;\r\n", 7890000000000LL + i * 7, i,
                     Sufixos[i % 6], i % 500, i % 100);
    std::fclose(f);
}

class Arquivos {
public:
    Arquivos() {
        std::string modelo =
            (std::filesystem::temp_directory_path() / "cadofertas-bench-XXXXXX").string();
        // mkdtemp replaces the XXXXXX in place, so afterwards modelo holds the name of the created
        // directory.
        if (!::mkdtemp(modelo.data()))
            throw std::runtime_error("mkdtemp failed");
        pasta_ = modelo;
        planilha_ = (pasta_ / "caderno.xlsx").string();
        texto_ = (pasta_ / "caderno.csv").string();
        // The child makes all of the workbook's allocations and leaves through _Exit, which skips
        // destructors and exit handlers; none of that memory counts toward this process's peak.
        const pid_t filho = ::fork();
        if (filho == 0) {
            EscrevePlanilha(planilha_);
            std::_Exit(0);
        }
        int status = 0;
        if (filho < 0 || ::waitpid(filho, &status, 0) != filho || !WIFEXITED(status) ||
            WEXITSTATUS(status) != 0)
            throw std::runtime_error("the workbook could not be written");
        EscreveTexto(texto_);
        // Taken after both files exist, as the baseline that peak_over_start_MB subtracts.
        picoAntes_ = PicoMemoriaMB();
    }
    ~Arquivos() {
        std::error_code ignorado;
        std::filesystem::remove_all(pasta_, ignorado);
    }
    const std::string& Planilha() const { return planilha_; }
    const std::string& Texto() const { return texto_; }
    double PicoAntes() const { return picoAntes_; }

private:
    std::filesystem::path pasta_;
    std::string planilha_, texto_;
    double picoAntes_ = 0;
};

const Arquivos& Booklet() {
    // Built once, on the first benchmark's first call; its directory is removed at program exit.
    static Arquivos arquivos;
    return arquivos;
}

void Carrega(benchmark::State& state, const std::string& nome) {
    std::size_t linhas = 0;
    for (auto _ : state) {
        // A fresh container each iteration, so every run measures a full load, allocation
        // included.
        TLinhasArquivo lidas;
        CarregaLinhas(nome, lidas);
        linhas = lidas.size();
        benchmark::DoNotOptimize(lidas);
    }
    if (linhas != NumeroLinhas)
        state.SkipWithError("the booklet did not give every line");
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(linhas));
    state.counters["file_MB"] =
        static_cast<double>(std::filesystem::file_size(nome)) / (1024.0 * 1024.0);
    state.counters["peak_rss_MB"] = PicoMemoriaMB();
    state.counters["peak_over_start_MB"] = PicoMemoriaMB() - Booklet().PicoAntes();
}

// Registered first, so that the process's peak memory is that of the workbook's load.
void BM_CarregaPlanilha(benchmark::State& state) {
    Carrega(state, Booklet().Planilha());
}
BENCHMARK(BM_CarregaPlanilha)->Unit(benchmark::kMillisecond);

void BM_CarregaMesmoCadernoEmTexto(benchmark::State& state) {
    Carrega(state, Booklet().Texto());
}
BENCHMARK(BM_CarregaMesmoCadernoEmTexto)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
