// Writes the quick start's booklet as a store receives it from the head office: a workbook
// (.xlsx) whose first sheet has the heading BARRAS, DESCRICAO, PRECO, the barcodes as numbers
// and the prices as numbers in a currency or two-decimal format, as a store's sheet has them.
// The same products as the CSV booklet of the guide's pictures (scripts/screenshots.sh).
//
//   escreve-ofertas-marco ARQUIVO.xlsx
#include <xlsxwriter.h>

#include <cstdio>
#include <string>
#include <string_view>

namespace {

// libxlsxwriter takes UTF-8; this program's plain literals are Windows-1252.
std::string Utf8(std::u8string_view texto) {
    return {texto.begin(), texto.end()};
}

struct TProduto {
    double Barras;
    std::u8string_view Descricao;
    double Preco;
};

constexpr TProduto Produtos[] = {
    {7891000100103, u8"ARROZ TIPO 1 5 KG", 21.90},
    {7891000200209, u8"FEIJAO CARIOCA 1 KG", 7.49},
    {7891000300312, u8"OLEO DE SOJA 900 ML", 6.99},
    {7891000400401, u8"AÇÚCAR REFINADO 1 KG", 3.98},
    {7891000500507, u8"CAFE TORRADO 500 G", 15.90},
    {7891000700703, u8"LEITE INTEGRAL 1 L", 4.99},
    {7891000800809, u8"MACARRAO ESPAGUETE 500 G", 3.99},
    {7896543210987, u8"BISCOITO RECHEADO 140 G", 2.49},
    {7899876543210, u8"TELEVISOR LED 32 POL", 1299.00},
};

void Escreve(lxw_workbook* pasta, lxw_worksheet* aba) {
    lxw_format* barras = workbook_add_format(pasta);
    format_set_num_format(barras, "0");
    // Most prices in the store's currency format, the last ones typed as plain two-decimal
    // numbers, as sheets filled in by several hands have them.
    lxw_format* moeda = workbook_add_format(pasta);
    format_set_num_format(moeda, "\"R$\" #,##0.00");
    lxw_format* decimal = workbook_add_format(pasta);
    format_set_num_format(decimal, "0.00");
    worksheet_set_column(aba, 0, 0, 16, nullptr);
    worksheet_set_column(aba, 1, 1, 28, nullptr);
    worksheet_set_column(aba, 2, 2, 12, nullptr);
    worksheet_write_string(aba, 0, 0, "BARRAS", nullptr);
    worksheet_write_string(aba, 0, 1, "DESCRICAO", nullptr);
    worksheet_write_string(aba, 0, 2, "PRECO", nullptr);
    lxw_row_t linha = 1;
    for (const TProduto& p : Produtos) {
        worksheet_write_number(aba, linha, 0, p.Barras, barras);
        worksheet_write_string(aba, linha, 1, Utf8(p.Descricao).c_str(), nullptr);
        worksheet_write_number(aba, linha, 2, p.Preco, linha < 7 ? moeda : decimal);
        ++linha;
    }
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fputs("uso: escreve-ofertas-marco ARQUIVO.xlsx\n", stderr);
        return 2;
    }
    lxw_workbook* pasta = workbook_new(argv[1]);
    if (pasta == nullptr) {
        std::fprintf(stderr, "escreve-ofertas-marco: falha ao criar %s\n", argv[1]);
        return 1;
    }
    lxw_worksheet* aba = workbook_add_worksheet(pasta, "Ofertas");
    Escreve(pasta, aba);
    const lxw_error erro = workbook_close(pasta);
    if (erro != LXW_NO_ERROR) {
        std::fprintf(stderr, "escreve-ofertas-marco: %s\n", lxw_strerror(erro));
        return 1;
    }
    return 0;
}
