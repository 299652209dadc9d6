// Workbooks (.xlsx) as the offer file: the first worksheet read into the same lines a
// ";"-separated file gives, and the workbooks that are refused, each with what the clerk is to
// do and no lines left.
#include "import/LinhaOferta.h"
#include "import/MensagensPlanilha.h"
#include "import/NumeroCelula.h"
#include "import/OfertaArquivo.h"
#include "platform/Erro.h"

#include "Planilhas.h"
#include "TempDir.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>

namespace {

// Brazilian format settings, built once and used for every parse below.
const TFormatSettings Brasil = TFormatSettings::BrasilPadrao();

// Starts from an empty list, so the result holds only what CarregaLinhas put in.
TLinhasArquivo Carrega(const std::string& arquivo) {
    TLinhasArquivo linhas;
    CarregaLinhas(arquivo, linhas);
    return linhas;
}

// One row of the booklet: how it is written into the sheet, the line it must give and, for a
// product, what the import reads from that line (nothing when its price is refused).
struct CasoLinha {
    const char* nome;
    // Writes this case's cells into the given row of the first sheet; a no-op leaves the row
    // empty.
    std::function<void(TPlanilhaTeste&, lxw_row_t)> escreve;
    // Cells are joined by ";" with a trailing ";". A non-ASCII letter becomes one byte, and a
    // character with no such byte becomes "?".
    std::string linha;
    // nullopt means LerLinhaOferta must throw EErro for this line.
    std::optional<TLinhaOferta> oferta;
};

void Numero(TPlanilhaTeste& p, lxw_row_t r, lxw_col_t c, double v, lxw_format* f = nullptr) {
    // Row and column are zero-based. A number format in f does not change what is read; for
    // example, 12.9 in currency still reads as "129E-1".
    worksheet_write_number(p.Aba(), r, c, v, f);
}

void Texto(TPlanilhaTeste& p, lxw_row_t r, lxw_col_t c, std::u8string_view t) {
    // Utf8 turns the u8 text into the char string the C API takes; the cell gets no format.
    worksheet_write_string(p.Aba(), r, c, Utf8(t).c_str(), nullptr);
}

// Built once, in the order of the sheet's rows starting under the header. Prices parse to
// ten-thousandths: "129E-1" gives 129000, "399E-2" gives 39900 and "4,50" gives 45000.
const std::vector<CasoLinha>& CasosLinha() {
    static const std::vector<CasoLinha> casos = {
        {"13-digit number barcode, currency price",
         [](TPlanilhaTeste& p, lxw_row_t r) {
             // A 13-digit number stays whole, with no exponent or decimal part.
             Numero(p, r, 0, 7891000100103);
             Texto(p, r, 1, u8"ARROZ TIPO 1 5 KG");
             Numero(p, r, 2, 12.9, p.FormatoNumero("\"R$\" #,##0.00"));
         },
         "7891000100103;ARROZ TIPO 1 5 KG;129E-1;",
         TLinhaOferta{"7891000100103", "ARROZ TIPO 1 5 KG", 129000}},
        {"8-digit number barcode, two-decimal price",
         [](TPlanilhaTeste& p, lxw_row_t r) {
             Numero(p, r, 0, 78910001, p.FormatoNumero("0"));
             Texto(p, r, 1, u8"FEIJÃO");
             Numero(p, r, 2, 3.99, p.FormatoNumero("0.00"));
         },
         "78910001;FEIJ\xC3O;399E-2;", TLinhaOferta{"78910001", "FEIJ\xC3O", 39900}},
        {"14-digit number barcode, percentage price",
         [](TPlanilhaTeste& p, lxw_row_t r) {
             Numero(p, r, 0, 17891000100103);
             Texto(p, r, 1, u8"CAIXA");
             // A percentage cell keeps its stored value, so 0.15 reads as "15E-2", not 15.
             Numero(p, r, 2, 0.15, p.FormatoNumero("0.00%"));
         },
         "17891000100103;CAIXA;15E-2;", TLinhaOferta{"17891000100103", "CAIXA", 1500}},
        {"text barcode with its zero, text price",
         [](TPlanilhaTeste& p, lxw_row_t r) {
             Texto(p, r, 0, u8"07891000100103");
             Texto(p, r, 1, u8"AÇÚCAR 中");
             // A text price is passed on as written, comma included, and parsed later by
             // LerLinhaOferta.
             Texto(p, r, 2, u8"4,50");
         },
         "07891000100103;A\xC7\xDA"
         "CAR ?;4,50;",
         TLinhaOferta{"07891000100103",
                      "A\xC7\xDA"
                      "CAR ?",
                      45000}},
        {"rich-text description, whole-number price",
         [](TPlanilhaTeste& p, lxw_row_t r) {
             Numero(p, r, 0, 789);
             lxw_format* negrito = workbook_add_format(p.Pasta());
             format_set_bold(negrito);
             const std::string a = Utf8(u8"PÃO "), b = Utf8(u8"DE QUEIJO");
             lxw_rich_string_tuple t1{negrito, const_cast<char*>(a.c_str())};
             lxw_rich_string_tuple t2{nullptr, const_cast<char*>(b.c_str())};
             lxw_rich_string_tuple* partes[] = {&t1, &t2, nullptr};
             // The runs are joined without their formatting into one description.
             worksheet_write_rich_string(p.Aba(), r, 1, partes, nullptr);
             // A whole number reads as "10" with no exponent and parses to 100000.
             Numero(p, r, 2, 10);
         },
         "789;P\xC3O DE QUEIJO;10;", TLinhaOferta{"789", "P\xC3O DE QUEIJO", 100000}},
        {"formula price by its last value, \";\" in the description, hidden row",
         [](TPlanilhaTeste& p, lxw_row_t r) {
             Numero(p, r, 0, 7891000100110);
             // The ";" inside the text comes back as ",", so the line keeps three fields.
             Texto(p, r, 1, u8"LEITE; 1 L");
             // The formula's cached result, 4.5, is what is read, as "45E-1".
             worksheet_write_formula_num(p.Aba(), r, 2, "=2.25*2", nullptr, 4.5);
             lxw_row_col_options oculta{1, 0, 0};
             // The row is hidden, yet it is still read.
             worksheet_set_row_opt(p.Aba(), r, LXW_DEF_ROW_HEIGHT, nullptr, &oculta);
         },
         "7891000100110;LEITE, 1 L;45E-1;", TLinhaOferta{"7891000100110", "LEITE, 1 L", 45000}},
        {"a date is the number it is stored as",
         [](TPlanilhaTeste& p, lxw_row_t r) {
             Numero(p, r, 0, 7891000100134);
             lxw_datetime dia{2026, 3, 2, 0, 0, 0};
             // The cell holds a number with a date format; the line gets the number, not the
             // formatted date.
             worksheet_write_datetime(p.Aba(), r, 1, &dia, p.FormatoNumero("dd/mm/yyyy"));
             Numero(p, r, 2, 1.5);
         },
         "7891000100134;46083;15E-1;", TLinhaOferta{"7891000100134", "46083", 15000}},
        {"a row left out gives an empty line", [](TPlanilhaTeste&, lxw_row_t) {}, "", std::nullopt},
        {"text price that is no number",
         [](TPlanilhaTeste& p, lxw_row_t r) {
             Numero(p, r, 0, 7891000100127);
             Texto(p, r, 1, u8"OVOS");
             // This stays as text in the line, and LerLinhaOferta refuses it.
             Texto(p, r, 2, u8"abc");
         },
         "7891000100127;OVOS;abc;", std::nullopt},
        {"missing price", [](TPlanilhaTeste& p, lxw_row_t r) { Numero(p, r, 0, 1); }, "1;;;",
         std::nullopt},
    };
    return casos;
}

// Writes the header and every case, then reads them back: one line per row up to the last case,
// and none for what follows.
TEST(CarregaPlanilha, FirstSheetRowByRowGivesTheLinesOfTheBooklet) {
    TempDir pasta;
    const std::string arquivo = (pasta.Path() / "caderno.xlsx").string();
    {
        TPlanilhaTeste p(arquivo);
        // The header's ";" inside a cell comes back as ",".
        p.Linha(0, {Utf8(u8"Código"), Utf8(u8"Descrição"), Utf8(u8"Preço; R$")});
        lxw_row_t r = 1;
        for (const auto& c : CasosLinha())
            c.escreve(p, r++);
        // Formatted, empty rows after the last product, and a second sheet: no lines.
        lxw_format* moeda = p.FormatoNumero("\"R$\" #,##0.00");
        // Formatted blank cells three rows below, a note in column H two rows further, and the
        // second sheet must add no lines.
        for (lxw_col_t col = 0; col < 3; ++col)
            worksheet_write_blank(p.Aba(), r + 3, col, moeda);
        worksheet_write_string(p.Aba(), r + 5, 7, "nota ao lado", nullptr);
        lxw_worksheet* outra = workbook_add_worksheet(p.Pasta(), "Outra");
        worksheet_write_string(outra, 0, 0, "outra aba", nullptr);
        // Closed inside its own block, before Carrega opens the file.
        p.Fecha();
    }
    const TLinhasArquivo linhas = Carrega(arquivo);
    // The header plus one line per case; ASSERT keeps the indexing below in range.
    ASSERT_EQ(linhas.size(), CasosLinha().size() + 1);
    EXPECT_EQ(linhas[0], "C\xF3"
                         "digo;Descri\xE7\xE3o;Pre\xE7o, R$;");
    for (std::size_t i = 0; i < CasosLinha().size(); ++i) {
        const CasoLinha& caso = CasosLinha()[i];
        SCOPED_TRACE(caso.nome);
        EXPECT_EQ(linhas[i + 1], caso.linha);
        if (caso.oferta) {
            // The line is also parsed, since the text alone does not show whether the price is
            // accepted.
            const TLinhaOferta o = LerLinhaOferta(linhas[i + 1], Brasil);
            EXPECT_EQ(o.Barras, caso.oferta->Barras);
            EXPECT_EQ(o.Descricao, caso.oferta->Descricao);
            EXPECT_EQ(o.Preco, caso.oferta->Preco);
        } else {
            EXPECT_THROW(LerLinhaOferta(linhas[i + 1], Brasil), EErro);
        }
    }
}

// Inline strings (which xlsxwriter does not write), rich runs and phonetic guides in them, a
// namespace prefix, cells without references and numbers in exponent form, as other programs
// write them.
TEST(CarregaPlanilha, InlineStringsPrefixedNamesAndExponentNumbers) {
    TempDir pasta;
    const std::string arquivo = (pasta.Path() / "inline.xlsx").string();
    {
        TPlanilhaTeste p(arquivo);
        p.Linha(0, {"x"});
        p.Fecha();
    }
    // A hand-written sheet with an "x:" prefix. Cells without a reference take the next column,
    // and a cell in AB, beyond the three columns, is dropped.
    const std::string folha = Utf8(u8R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>
<x:worksheet xmlns:x="http://schemas.openxmlformats.org/spreadsheetml/2006/main"><x:sheetData>
<x:row r="1"><x:c r="A1" t="inlineStr"><x:is><x:t>BARRAS</x:t></x:is></x:c></x:row>
<x:row r="2"><x:c r="A2"><x:v>7.891000100103E12</x:v></x:c><x:c t="inlineStr"><x:is><x:r><x:t>MAÇÃ </x:t></x:r><x:r><x:rPr><x:b/></x:rPr><x:t xml:space="preserve">GALA</x:t></x:r><x:rPh sb="0" eb="1"><x:t>ヨミ</x:t></x:rPh></x:is></x:c><x:c><x:v>1.2345E1</x:v></x:c><x:c r="AB2"><x:v>9</x:v></x:c></x:row>
<x:row r="3"><x:c r="B3" t="str"><x:f>A1</x:f><x:v>BARRAS</x:v></x:c><x:c r="C3" t="e"><x:v>#N/A</x:v></x:c></x:row>
</x:sheetData></x:worksheet>)");
    // Only the sheet entry is replaced; the rest of the package is what xlsxwriter wrote.
    SubstituiEntrada(arquivo, "xl/worksheets/sheet1.xml", {folha, {}, 0, {}});
    const TLinhasArquivo linhas = Carrega(arquivo);
    // Row 1 is padded to three fields. In row 2, "7.891000100103E12" comes back whole, "1.2345E1"
    // becomes "12345E-3", and the phonetic guide's text is left out. Row 3 gets an empty A, a
    // formula's cached string and an error cell's literal text.
    EXPECT_EQ(linhas, (TLinhasArquivo{"BARRAS;;;", "7891000100103;MA\xC7\xC3 GALA;12345E-3;",
                                      ";BARRAS;#N/A;"}));
    // 12.345 × 10000 = 123450.
    EXPECT_EQ(LerLinhaOferta(linhas[1], Brasil).Preco, 123450);
}

// A workbook made as a test wants it, and the message it must be refused with.
struct CasoRecusa {
    const char* nome;
    // Writes the file to be refused at the given path.
    std::function<void(const std::string&)> faz;
    // The exact EErro message the load must throw.
    std::string mensagem;
};

// The ";" in C2's price is what the last refusal case needs; several other cases replace or damage
// parts of this workbook.
void PlanilhaSimples(const std::string& arquivo) {
    TPlanilhaTeste p(arquivo);
    p.Linha(0, {"BARRAS", "DESCRICAO", "PRECO"});
    p.Linha(1, {"789", "ARROZ", "3;99"});
    p.Fecha();
}

// A simple workbook whose entry is then replaced.
std::function<void(const std::string&)> ComEntrada(std::string entrada, TConteudoEntrada c) {
    // Captures entry and content by value, since the returned function outlives this call.
    return [=](const std::string& arquivo) {
        PlanilhaSimples(arquivo);
        SubstituiEntrada(arquivo, entrada, c);
    };
}

// Wraps the given rows in a sheet with the default namespace and no prefix.
std::function<void(const std::string&)> ComFolha(std::string folha) {
    return ComEntrada(
        "xl/worksheets/sheet1.xml",
        {R"(<worksheet xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main"><sheetData>)" +
             folha + "</sheetData></worksheet>",
         {},
         0,
         {}});
}

// Most refusals share this message. Old format, password, size, empty first sheet and ";" get
// their own.
const std::string Danificada(MensagensPlanilha::Danificada);

const std::vector<CasoRecusa>& CasosRecusa() {
    static const std::vector<CasoRecusa> casos = {
        {"a cut zip",
         [](const std::string& a) {
             PlanilhaSimples(a);
             const std::string bytes = ReadAll(a);
             // Keeps only the first half of the bytes.
             WriteAll(a, bytes.substr(0, bytes.size() / 2));
         },
         Danificada},
        {"a zip that is no workbook",
         [](const std::string& a) {
             SubstituiEntrada(a, "leia-me.txt", {"oi", {}, 0, {}});
         },
         Danificada},
        {"an entry whose bytes were changed",
         [](const std::string& a) {
             PlanilhaSimples(a);
             std::string bytes = ReadAll(a);
             // The first time the name appears is in the entry's own header; its data follows.
             bytes[bytes.find("xl/workbook.xml") + 25] ^= 0x55;
             WriteAll(a, bytes);
         },
         Danificada},
        {"first sheet empty",
         [](const std::string& a) {
             // Data sits only in the second sheet; the empty first sheet is refused rather than
             // passed over.
             TPlanilhaTeste p(a);
             lxw_worksheet* segunda = workbook_add_worksheet(p.Pasta(), "Dados");
             worksheet_write_string(segunda, 0, 0, "BARRAS", nullptr);
             p.Fecha();
         },
         std::string(MensagensPlanilha::PrimeiraAbaVazia)},
        {"an .xls", [](const std::string& a) { WriteAll(a, DocumentoOle({u"Workbook"})); },
         std::string(MensagensPlanilha::FormatoAntigo)},
        {"a workbook with a password",
         [](const std::string& a) {
             // Encryption streams in a compound document give the password message.
             WriteAll(a, DocumentoOle({u"EncryptionInfo", u"EncryptedPackage"}));
         },
         std::string(MensagensPlanilha::ProtegidaPorSenha)},
        {"a part that inflates past 200 MB",
         ComEntrada("xl/worksheets/sheet1.xml", {"<worksheet><sheetData>", std::string(1024, ' '),
                                                 300 * 1024, "</sheetData></worksheet>"}),
         std::string(MensagensPlanilha::GrandeDemais)},
        {"elements nested past the bound", ComFolha([] {
             std::string s;
             // 100 nested levels, refused as damage.
             for (int i = 0; i < 100; ++i)
                 s += "<a>";
             for (int i = 0; i < 100; ++i)
                 s += "</a>";
             return s;
         }()),
         Danificada},
        {"a column past XFD", ComFolha(R"(<row r="1"><c r="AAAA1"><v>1</v></c></row>)"),
         Danificada},
        {"a row past Excel's last", ComFolha(R"(<row r="1048577"><c><v>1</v></c></row>)"),
         Danificada},
        {"rows out of order",
         ComFolha(R"(<row r="2"><c><v>1</v></c></row><row r="1"><c><v>1</v></c></row>)"),
         Danificada},
        {"a cell's text longer than Excel allows",
         ComFolha(R"(<row r="1"><c t="inlineStr"><is><t>)" + std::string(32767 * 4 + 1, 'a') +
                  "</t></is></c></row>"),
         Danificada},
        {"more shared strings than any booklet's",
         ComEntrada("xl/sharedStrings.xml", {"<sst>", "<si/>", (3u << 20) + 1, "</sst>"}),
         std::string(MensagensPlanilha::GrandeDemais)},
        {"a shared string that is not there",
         ComFolha(R"(<row r="1"><c t="s"><v>99</v></c></row>)"), Danificada},
        {"a document type with its own entities",
         ComEntrada(
             "xl/workbook.xml",
             {R"(<?xml version="1.0"?><!DOCTYPE w [<!ENTITY a "rId1">]><workbook><sheets><sheet r:id="&a;" xmlns:r="r"/></sheets></workbook>)",
              {},
              0,
              {}}),
         Danificada},
        {"a sheet outside the archive's folders",
         [](const std::string& a) {
             PlanilhaSimples(a);
             const std::string ligacoes = "xl/_rels/workbook.xml.rels";
             std::string texto = LeEntrada(a, ligacoes);
             const std::string alvo = "\"worksheets/sheet1.xml\"";
             texto.replace(texto.find(alvo), alvo.size(),
                           "\"../xl/../../xl/worksheets/sheet1.xml\"");
             SubstituiEntrada(a, ligacoes, {texto, {}, 0, {}});
         },
         Danificada},
        {"a \";\" in a price cell", PlanilhaSimples, MensagensPlanilha::PontoEVirgula("C2")},
    };
    return casos;
}

TEST(CarregaPlanilha, RefusesWhatItCannotReadAndLeavesNoLines) {
    TempDir pasta;
    // Counts files so each case writes its own.
    int n = 0;
    for (const auto& caso : CasosRecusa()) {
        SCOPED_TRACE(caso.nome);
        const std::string arquivo =
            (pasta.Path() / ("recusa" + std::to_string(++n) + ".xlsx")).string();
        caso.faz(arquivo);
        // Seeded with a line so the test can see that a refusal empties the list.
        TLinhasArquivo linhas{"de antes"};
        try {
            CarregaLinhas(arquivo, linhas);
            // Reached only when no exception was thrown.
            ADD_FAILURE() << "loaded";
        } catch (const EErro& e) {
            EXPECT_EQ(e.Message(), caso.mensagem);
        }
        // After any refusal no lines are left, not even the one from before.
        EXPECT_TRUE(linhas.empty());
    }
}

// The kind of file is told by its content, not by its name.
TEST(CarregaPlanilha, ChosenByContentNotByName) {
    TempDir pasta;
    // A workbook is named .csv and a text file .xlsx, so only the content can decide.
    const std::string planilha = (pasta.Path() / "ofertas.csv").string();
    {
        TPlanilhaTeste p(planilha);
        p.Linha(0, {"BARRAS"});
        p.Linha(1, {"789", "ARROZ", "3,99"});
        p.Fecha();
    }
    // Read as a workbook, the one-cell header row is padded to three fields.
    EXPECT_EQ(Carrega(planilha), (TLinhasArquivo{"BARRAS;;;", "789;ARROZ;3,99;"}));
    const std::string texto = pasta.Write("ofertas.xlsx", "BARRAS;\r\n789;ARROZ;3,99;\r\n");
    // Read as text, the lines are kept as written: "BARRAS;" is not padded, and CRLF is dropped.
    EXPECT_EQ(Carrega(texto), (TLinhasArquivo{"BARRAS;", "789;ARROZ;3,99;"}));
}

// The demo's workbook, as Excel would save the booklet (numbers with a "R$" format), gives the
// offers of the demo's text file, field by field.
TEST(CarregaPlanilha, TheDemoWorkbookGivesTheOffersOfTheDemoText) {
    // The two demo files differ only in extension.
    const std::string demo = CADOFERTAS_SOURCE_DIR "/demo/ofertas-alguns-faltando";
    const TLinhasArquivo planilha = Carrega(demo + ".xlsx");
    const TLinhasArquivo texto = Carrega(demo + ".csv");
    ASSERT_EQ(planilha.size(), texto.size());
    // Starts past the header line. Offers are compared after parsing, because the workbook's lines
    // write prices as mantissa and exponent.
    for (std::size_t i = 1; i < texto.size(); ++i) {
        SCOPED_TRACE(std::string(texto[i]));
        const TLinhaOferta a = LerLinhaOferta(planilha[i], Brasil);
        const TLinhaOferta b = LerLinhaOferta(texto[i], Brasil);
        EXPECT_EQ(a.Barras, b.Barras);
        EXPECT_EQ(a.Descricao, b.Descricao);
        EXPECT_EQ(a.Preco, b.Preco);
    }
}

struct CasoNumero {
    // The raw stored number, then NumeroComoTexto's result with ',' as decimal mark, then
    // NumeroComoPreco's result.
    std::string numero, texto, preco;
};

TEST(NumeroCelula, StoredNumbersKeepEveryDigit) {
    // Trailing zeros and the exponent are folded in: "12.3400" gives "12,34" and "1234E-2", and
    // "1.50E2" gives "150". "-0" and "0.000" give "0". Text that is no number, a bare "E" and an
    // exponent too large come back unchanged.
    const CasoNumero casos[] = {
        {"7891000100103", "7891000100103", "7891000100103"},
        {"7.891000100103E12", "7891000100103", "7891000100103"},
        {"1.7891000100103E+13", "17891000100103", "17891000100103"},
        {"3.99", "3,99", "399E-2"},
        {"0.15", "0,15", "15E-2"},
        {"-1E-3", "-0,001", "-1E-3"},
        {"1.50E2", "150", "150"},
        {"0.000", "0", "0"},
        {"-0", "0", "0"},
        {"12.3400", "12,34", "1234E-2"},
        {"abc", "abc", "abc"},
        {"1E", "1E", "1E"},
        {".", ".", "."},
        {"1E999", "1E999", "1E999"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.numero);
        EXPECT_EQ(NumeroComoTexto(c.numero, ','), c.texto);
        EXPECT_EQ(NumeroComoPreco(c.numero), c.preco);
    }
}

} // namespace
