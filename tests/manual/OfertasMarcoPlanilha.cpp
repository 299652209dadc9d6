// Writes a booklet saved as CSV again as the workbook a store receives from the head office, as
// Excel would save it: the first sheet holds the first three columns, the heading as text, the
// barcodes made of digits as numbers and the prices as numbers in the store's currency format.
// The guide's pictures (scripts/screenshots.sh) choose it in place of the CSV booklet whose rows
// it repeats.
//
//   iconv -f WINDOWS-1252 -t UTF-8 ofertas.csv | escreve-ofertas-marco ofertas.xlsx
//
// The rows come as UTF-8 on the standard input (libxlsxwriter takes UTF-8), ";" between the
// columns, CR LF or LF at their ends.
#include <xlsxwriter.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

namespace {

std::vector<std::string> Colunas(std::string linha) {
    if (!linha.empty() && linha.back() == '\r')
        linha.pop_back();
    std::vector<std::string> colunas;
    std::istringstream partes(linha);
    for (std::string coluna; std::getline(partes, coluna, ';');)
        colunas.push_back(coluna);
    colunas.resize(3);
    return colunas;
}

bool SoDigitos(const std::string& texto) {
    return !texto.empty() &&
           std::all_of(texto.begin(), texto.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// "21,90" as the number 21.9; a price that is not a plain decimal stays text, as Excel keeps it.
bool Preco(std::string texto, double& valor) {
    std::replace(texto.begin(), texto.end(), ',', '.');
    char* fim = nullptr;
    valor = std::strtod(texto.c_str(), &fim);
    return !texto.empty() && *fim == '\0';
}

void EscreveLinha(lxw_worksheet* aba, lxw_row_t linha, const std::vector<std::string>& colunas,
                  lxw_format* barras, lxw_format* moeda) {
    if (linha > 0 && SoDigitos(colunas[0]))
        worksheet_write_number(aba, linha, 0, std::strtod(colunas[0].c_str(), nullptr), barras);
    else
        worksheet_write_string(aba, linha, 0, colunas[0].c_str(), nullptr);
    worksheet_write_string(aba, linha, 1, colunas[1].c_str(), nullptr);
    double valor = 0;
    if (linha > 0 && Preco(colunas[2], valor))
        worksheet_write_number(aba, linha, 2, valor, moeda);
    else
        worksheet_write_string(aba, linha, 2, colunas[2].c_str(), nullptr);
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fputs("uso: escreve-ofertas-marco ARQUIVO.xlsx < LINHAS.csv\n", stderr);
        return 2;
    }
    lxw_workbook* pasta = workbook_new(argv[1]);
    if (pasta == nullptr) {
        std::fprintf(stderr, "escreve-ofertas-marco: falha ao criar %s\n", argv[1]);
        return 1;
    }
    // A fixed date (2 March 2026 08:15), so that each run writes the same bytes and the file
    // dialog's picture shows the same size.
    lxw_doc_properties propriedades{};
    propriedades.created = 1772439300;
    workbook_set_properties(pasta, &propriedades);
    lxw_worksheet* aba = workbook_add_worksheet(pasta, "Ofertas");
    lxw_format* barras = workbook_add_format(pasta);
    format_set_num_format(barras, "0");
    lxw_format* moeda = workbook_add_format(pasta);
    format_set_num_format(moeda, "\"R$\" #,##0.00");
    worksheet_set_column(aba, 0, 0, 16, nullptr);
    worksheet_set_column(aba, 1, 1, 28, nullptr);
    worksheet_set_column(aba, 2, 2, 12, nullptr);
    lxw_row_t linha = 0;
    for (std::string texto; std::getline(std::cin, texto);)
        EscreveLinha(aba, linha++, Colunas(texto), barras, moeda);
    const lxw_error erro = workbook_close(pasta);
    if (erro != LXW_NO_ERROR) {
        std::fprintf(stderr, "escreve-ofertas-marco: %s\n", lxw_strerror(erro));
        return 1;
    }
    return 0;
}
