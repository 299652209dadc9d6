#pragma once
// Workbooks (.xlsx) for the tests, written by libxlsxwriter as Excel would save them, and the
// archive-level changes xlsxwriter cannot make (an entry rewritten, a huge entry) through
// minizip's zip API. Texts given to xlsxwriter are UTF-8: write them as u8"" literals.
#include <xlsxwriter.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// UTF-8 text from a u8"" literal (the tests' plain literals are Windows-1252).
std::string Utf8(std::u8string_view texto);

// A new workbook at a path, with its first worksheet; written when Fecha() is called.
class TPlanilhaTeste {
public:
    explicit TPlanilhaTeste(const std::string& caminho);
    ~TPlanilhaTeste();
    TPlanilhaTeste(const TPlanilhaTeste&) = delete;
    TPlanilhaTeste& operator=(const TPlanilhaTeste&) = delete;

    lxw_workbook* Pasta() { return pasta_; }
    lxw_worksheet* Aba() { return aba_; }
    // A cell format with that number format ("R$ #,##0.00", "0.00%").
    lxw_format* FormatoNumero(const std::string& formato);
    // A row of text cells (UTF-8), the heading say.
    void Linha(lxw_row_t linha, const std::vector<std::string>& textos);
    // Writes the file; a failure fails the calling test.
    void Fecha();

private:
    lxw_workbook* pasta_;
    lxw_worksheet* aba_;
    bool fechada_ = false;
};

// The content of one archive entry: an opening, a part repeated many times, an end; written as
// it is made, so that a huge entry never sits in memory.
struct TConteudoEntrada {
    std::string Inicio;
    std::string Repetido;
    std::uint64_t Vezes = 0;
    std::string Fim;
};

// Rewrites the archive with the named entry's content replaced (or added when missing); every
// other entry is copied as it stands.
void SubstituiEntrada(const std::string& caminho, const std::string& entrada,
                      const TConteudoEntrada& conteudo);
// The content of an entry of the archive.
std::string LeEntrada(const std::string& caminho, const std::string& entrada);

// The smallest compound file (the container of the old .xls and of a workbook encrypted with a
// password) whose root holds streams of these names, all empty.
std::string DocumentoOle(const std::vector<std::u16string>& fluxos);
