// The Windows program reads the workbook as the Linux one does, through expat and minizip
// cross-built from Debian's sources: caderno.xlsx (written by libxlsxwriter as Excel saves a
// booklet: shared strings with accents, a barcode and prices as numbers with a "R$" format, a
// text price, a ";" in a description, a row left out, a formula) gives its lines; the same
// workbook cut short is refused and leaves no lines.
#include "import/MensagensPlanilha.h"
#include "import/OfertaArquivo.h"
#include "platform/Erro.h"

#include "TempDir.h"

#include <gtest/gtest.h>

TEST(PlanilhaWindows, AWorkbookGivesItsLines) {
    TLinhasArquivo linhas;
    CarregaLinhas("caderno.xlsx", linhas);
    EXPECT_EQ(linhas, (TLinhasArquivo{"C\xD3"
                                      "DIGO;DESCRI\xC7\xC3O;PRE\xC7O;",
                                      "7891000100103;P\xC3O DE A\xC7\xDA"
                                      "CAR \x80;129E-1;",
                                      "0000000000789;FEIJ\xC3O, 1 KG;3,99;", "",
                                      "17891000100103;CAIXA;45E-1;"}));
}

TEST(PlanilhaWindows, ADamagedWorkbookIsRefused) {
    TempDir pasta;
    const std::string inteira = ReadAll("caderno.xlsx");
    const std::string cortada = pasta.Write("cortada.xlsx", inteira.substr(0, inteira.size() / 2));
    TLinhasArquivo linhas{"de antes"};
    try {
        CarregaLinhas(cortada, linhas);
        FAIL() << "loaded";
    } catch (const EErro& e) {
        EXPECT_EQ(e.Message(), MensagensPlanilha::Danificada);
    }
    EXPECT_TRUE(linhas.empty());
}
