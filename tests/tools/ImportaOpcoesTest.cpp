// importa-caderno's command line, its progress line and its JSON summary, without a server.
#include "platform/Erro.h"
#include "tools/importa/LeituraJson.h"
#include "tools/importa/OpcoesImporta.h"
#include "tools/importa/Progresso.h"
#include "tools/importa/ResumoImporta.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>

#include "TempDir.h"

namespace {

struct DateRow {
    const char* text;
    const char* shortFormat;
    TData expected; // DataZero: refused
};

class Dates : public testing::TestWithParam<DateRow> {};

TEST_P(Dates, ReadsIsoAndTheUsersShortFormAndRefusesImpossibleOnes) {
    const DateRow& row = GetParam();
    TFormatSettings formato;
    formato.ShortDateFormat = row.shortFormat;
    // DataZero marks a row that must be refused, so this branch expects LeData to throw EErro
    // rather than return a date.
    if (row.expected == DataZero) {
        try {
            LeData("--inicio", row.text, formato);
            FAIL() << row.text << " was taken";
        } catch (const EErro& e) {
            // The refusal quotes the text exactly as given, trailing space included, so a row such
            // as "10/12/2026 " is checked with its space inside the quotes.
            EXPECT_NE(e.Message().find(std::string("\"") + row.text + "\""), std::string::npos)
                << e.Message();
            // Only the tail of the message is checked, the part after the first form it names, so
            // the same assertion holds for every short format in the rows.
            EXPECT_NE(e.Message().find(", aaaa-mm-dd ou ddmmaaaa."), std::string::npos)
                << e.Message();
        }
    } else {
        EXPECT_EQ(LeData("--inicio", row.text, formato), row.expected) << row.text;
    }
}

// ISO text is read whatever the short format is. The user's form follows ShortDateFormat:
// "12.10.26" under MM.dd.yy gives month 12, day 10, year 2026. Impossible days are refused: 29
// February only in leap years, 31 April, day 00, month 13. Loose shapes are refused too: a
// one-digit ISO month, a trailing space, the wrong separator, or empty text. Eight bare digits are
// always read day, month, year, even under MM.dd.yy. Seven or nine digits are refused.
INSTANTIATE_TEST_SUITE_P(Rows, Dates,
                         testing::Values(DateRow{"2026-12-10", "dd/MM/yyyy", {2026, 12, 10}},
                                         DateRow{"10/12/2026", "dd/MM/yyyy", {2026, 12, 10}},
                                         DateRow{"1/2/2026", "d/M/yyyy", {2026, 2, 1}},
                                         DateRow{"12.10.26", "MM.dd.yy", {2026, 12, 10}},
                                         DateRow{"2024-02-29", "dd/MM/yyyy", {2024, 2, 29}},
                                         DateRow{"2026-02-29", "dd/MM/yyyy", DataZero},
                                         DateRow{"31/04/2026", "dd/MM/yyyy", DataZero},
                                         DateRow{"2026-13-01", "dd/MM/yyyy", DataZero},
                                         DateRow{"2026-1-01", "dd/MM/yyyy", DataZero},
                                         DateRow{"10/12/2026 ", "dd/MM/yyyy", DataZero},
                                         DateRow{"10-12-2026", "dd/MM/yyyy", DataZero},
                                         DateRow{"", "dd/MM/yyyy", DataZero},
                                         DateRow{"00/12/2026", "dd/MM/yyyy", DataZero},
                                         // The eight digits typed in the window's date box.
                                         DateRow{"20122026", "dd/MM/yyyy", {2026, 12, 20}},
                                         DateRow{"29022024", "MM.dd.yy", {2024, 2, 29}},
                                         DateRow{"29022026", "dd/MM/yyyy", DataZero},
                                         DateRow{"2012202", "dd/MM/yyyy", DataZero},
                                         DateRow{"201220260", "dd/MM/yyyy", DataZero}));

// The refusal names the forms as a Brazilian writes them.
TEST(DatesRefused, TheFormsAreNamedAsTheClerkReadsThem) {
    try {
        // Under the Brazilian settings the first form is named as dd/mm/aaaa, and day 32 is
        // refused like any other impossible date.
        LeData("--fim", "32/12/2026", TFormatSettings::BrasilPadrao());
        FAIL();
    } catch (const EErro& e) {
        // Every refusal ends with the same line pointing to --help, which the option tests below
        // append to each expected message.
        EXPECT_EQ(e.Message(),
                  "A data de --fim \"32/12/2026\" n\xE3o \xE9 v\xE1lida: use dd/mm/aaaa, "
                  "aaaa-mm-dd ou ddmmaaaa.\nUse --help para ver as op\xE7\xF5"
                  "es.");
    }
}

// Parses the arguments with the Brazilian settings, so every option test shares one date form.
TOpcoesImporta Le(std::vector<std::string> args) {
    return LeOpcoesImporta(args, TFormatSettings::BrasilPadrao());
}

TEST(Options, TheUsualLineAndItsDefaults) {
    const TOpcoesImporta o =
        Le({"o.csv", "--nome", "N", "--inicio", "2026-12-10", "--fim=24/12/2026"});
    EXPECT_EQ(o.Arquivo, "o.csv");
    EXPECT_EQ(o.Nome, "N");
    EXPECT_EQ(o.Inicio, (TData{2026, 12, 10}));
    EXPECT_EQ(o.Fim, (TData{2026, 12, 24}));
    EXPECT_TRUE(o.Promocao);
    EXPECT_FALSE(o.Verificar || o.Mostrar || o.Json);
    EXPECT_EQ(o.Relatorio, "Relatorio.txt");
    EXPECT_EQ(o.Conf, "");
    EXPECT_EQ(o.TempoLimite, 120);
    // --tempo-limite defaults to 120 and takes a plain count; 2 is read as 2.
    EXPECT_EQ(Le({"o.csv", "--nome", "N", "--inicio", "2026-12-10", "--fim", "2026-12-10",
                  "--tempo-limite", "2"})
                  .TempoLimite,
              2);
}

TEST(Options, SwitchesAndAFileNamedLikeAnOption) {
    const TOpcoesImporta o = Le({"--nome", "N", "--inicio", "2026-12-10", "--fim", "2026-12-10",
                                 "--sem-preco-promocional", "--verificar", "--mostrar", "--json",
                                 "--relatorio", "r.txt", "--conf", "c.conf", "--", "--x.csv"});
    EXPECT_EQ(o.Arquivo, "--x.csv");
    EXPECT_FALSE(o.Promocao);
    EXPECT_TRUE(o.Verificar && o.Mostrar && o.Json);
    EXPECT_EQ(o.Relatorio, "r.txt");
    EXPECT_EQ(o.Conf, "c.conf");
}

TEST(Options, TheBookletsNameIsTakenAsTheSystemsText) {
    // The name arrives as UTF-8 (two-byte ç and ã, three-byte €). The parser returns it with one
    // byte per character, so the three non-ASCII characters become three single bytes.
    const TOpcoesImporta o = Le({"o.csv", "--nome", "Promo\xC3\xA7\xC3\xA3o \xE2\x82\xAC",
                                 "--inicio", "2026-12-10", "--fim", "2026-12-10"});
    EXPECT_EQ(o.Nome, "Promo\xE7\xE3o \x80");
}

TEST(Options, BadLinesAreRefusedNamingWhatIsWrong) {
    // Each row is an argument list and the first refusal it must raise. No arguments means no
    // file. A second bare argument is refused. An option at the end has no value. --nome is missed
    // when it is absent even though the dates are present. A switch given "=value" counts as an
    // unknown option.
    const std::vector<std::pair<std::vector<std::string>, std::string>> rows = {
        {{}, "Falta o arquivo de ofertas."},
        {{"a.csv", "b.csv"}, "S\xF3 um arquivo de ofertas por vez."},
        {{"a.csv", "--nome"}, "Falta o valor de --nome."},
        {{"a.csv", "--inicio", "2026-12-10", "--fim", "2026-12-10"}, "Falta --nome."},
        {{"a.csv", "--nome", "N", "--fim", "2026-12-10"}, "Falta --inicio."},
        {{"a.csv", "--verificar=sim"}, "Op\xE7\xE3o desconhecida: --verificar=sim."},
    };
    // ADD_FAILURE rather than FAIL, so one row that is wrongly accepted does not stop the
    // remaining rows from being checked.
    for (const auto& [args, message] : rows) {
        try {
            Le(args);
            ADD_FAILURE() << message;
        } catch (const EErro& e) {
            EXPECT_EQ(e.Message(), message + "\nUse --help para ver as op\xE7\xF5"
                                             "es.");
        }
    }
    // --help sets Ajuda instead of throwing, even though --nome and the dates are absent.
    EXPECT_TRUE(Le({"a.csv", "--help"}).Ajuda);
}

TEST(Progress, TheLineTellsDonePercentRateAndTimeLeft) {
    // The rate is done divided by elapsed seconds: 250 / 0.5 = 500. The time left is remaining
    // lines over the rate: 750 / 500 = 1.5 s, shown as 0:02. In the second case 99000 / 1000 = 99
    // s gives 1:39. When done equals total the "faltam" part is dropped. 7 / 2.0 = 3.5 shows as 4.
    // A zero total counts as 100% with a rate of 0.
    EXPECT_EQ(TProgresso::Linha(250, 1000, 0.5),
              "250 de 1000 linhas (25%), 500 linhas/s, faltam 0:02");
    EXPECT_EQ(TProgresso::Linha(1000, 100000, 1.0),
              "1000 de 100000 linhas (1%), 1000 linhas/s, faltam 1:39");
    EXPECT_EQ(TProgresso::Linha(7, 7, 2.0), "7 de 7 linhas (100%), 4 linhas/s");
    EXPECT_EQ(TProgresso::Linha(0, 0, 0.0), "0 de 0 linhas (100%), 0 linhas/s");
}

TEST(Progress, NothingIsDrawnWhenInactiveAndALineEndClosesWhatWasDrawn) {
    std::ostringstream quiet, shown;
    // Both objects get the same calls; only the flag passed to the constructor differs.
    TProgresso off(quiet, false), on(shown, true);
    for (TProgresso* p : {&off, &on}) {
        p->Inicia(3);
        p->Mostra(1);
        p->Mostra(3);
        p->Encerra();
    }
    EXPECT_EQ(quiet.str(), "");
    // The first line at once, the last one whatever the time, then the line end.
    EXPECT_EQ(shown.str().substr(0, 22), "\r1 de 3 linhas (33%), ");
    EXPECT_NE(shown.str().find("\r3 de 3 linhas (100%), "), std::string::npos);
    EXPECT_EQ(shown.str().back(), '\n');
}

TEST(Summary, JsonEscapesEveryControlAndQuote) {
    EXPECT_EQ(TextoJson("a\"b\\c\n\r\t\x01\x7F\xC3\xA7"),
              "\"a\\\"b\\\\c\\n\\r\\t\\u0001\\u007f\xC3\xA7\"");
    TResumoImporta r;
    r.Arquivo = "o.csv";
    r.Linhas = 3;
    r.Processadas = 2;
    r.Encontrados = 1;
    r.NaoEncontrados = 1;
    r.Parado = true;
    // Members come out in a fixed order. Unset optional members print as null. The object ends
    // with a newline.
    EXPECT_EQ(ResumoJson(r), "{\"arquivo\": \"o.csv\", \"verificacao\": false, \"linhas\": 3, "
                             "\"processadas\": 2, \"encontrados\": 1, \"nao_encontrados\": 1, "
                             "\"caderno\": null, \"relatorio\": null, \"parado\": true, "
                             "\"ja_tem\": null, \"completado\": null, \"transacao\": false, "
                             "\"alterou\": false, \"loja\": null, \"filial\": null, "
                             "\"linha\": null, \"saida\": 0, \"erro\": null}\n");
    // Setting the optional members swaps each null for a value. The nested ja_tem and completado
    // values print as inner objects.
    r.CadOfertas = 42;
    r.Relatorio = "/tmp/R.txt";
    r.Erro = "x";
    r.JaTem = TResumoImporta::TJaTem{7, 12};
    r.Completado = TResumoImporta::TCompletado{7, 5};
    r.Transacao = true;
    r.Alterou = true;
    r.Loja = "A";
    r.Filial = 10;
    r.Linha = 3;
    r.Saida = 2;
    EXPECT_NE(
        ResumoJson(r).find("\"caderno\": 42, \"relatorio\": \"/tmp/R.txt\", "
                           "\"parado\": true, \"ja_tem\": {\"caderno\": 7, \"produtos\": 12}, "
                           "\"completado\": {\"caderno\": 7, \"ligacoes\": 5}, "
                           "\"transacao\": true, \"alterou\": true, \"loja\": \"A\", \"filial\": "
                           "10, \"linha\": 3, \"saida\": 2, "
                           "\"erro\": \"x\"}"),
        std::string::npos);
    // A refusal before the file was named: no file.
    EXPECT_EQ(ResumoJson(TResumoImporta{}).rfind("{\"arquivo\": null, ", 0), 0u);
}

// The rollout reads back what each store's command printed: every member, an inner object's
// as "outer.inner", the escapes undone.
TEST(Summary, ReadBackAsTheRolloutReadsIt) {
    TResumoImporta r;
    r.Arquivo = "a \"b\"\\c\n\xC3\xA7.csv";
    r.CadOfertas = 42;
    r.JaTem = TResumoImporta::TJaTem{7, 12};
    r.Completado = TResumoImporta::TCompletado{7, 5};
    r.Transacao = true;
    r.Alterou = true;
    r.Erro = "linha\r\n\x01";
    r.Saida = 2;
    // Round trip. Strings come back with their escapes undone and numbers keep their source text.
    const auto m = LeObjetoJson(ResumoJson(r));
    ASSERT_TRUE(m);
    EXPECT_EQ(m->at("arquivo").Texto, r.Arquivo);
    EXPECT_EQ(m->at("caderno").Texto, "42");
    EXPECT_EQ(m->at("caderno").Tipo, TValorJson::Tipo::Numero);
    EXPECT_EQ(m->at("relatorio").Tipo, TValorJson::Tipo::Nulo);
    // Parado was never set here, so it reads back as false.
    EXPECT_EQ(m->at("parado").Texto, "false");
    EXPECT_EQ(m->at("ja_tem.caderno").Texto, "7");
    EXPECT_EQ(m->at("ja_tem.produtos").Texto, "12");
    EXPECT_EQ(m->at("saida").Texto, "2");
    EXPECT_EQ(m->at("erro").Texto, *r.Erro);
    for (const char* torto :
         {"", "{", "{\"a\": }", "{\"a\": 1} x", "[1]", "{\"a\" 1}", "{\"a\": \"\\u00\"}",
          "{\"a\": -}", "{\"a\": 01}", "{\"a\": 1.}", "{\"a\": 1e}", "{\"a\": +1}", "{\"a\": .5}",
          "{\"a\": 1-2}", "{\"a\": \"\\x\"}", "{\"a\": \"\x01\"}", "{\"a\": \"\\ud800\"}",
          "{\"a\": \"\\udc00\\ud800\"}", "{\"a\": 1}\v"})
        EXPECT_FALSE(LeObjetoJson(torto)) << torto;
    // Numbers by JSON's grammar; only a whole one within 64 bits is an integer.
    const auto n = LeObjetoJson("{\"a\": -0, \"b\": 1e5, \"c\": 2.50E-3, \"d\": -12, "
                                "\"e\": \"\\ud83d\\ude00\\u00e7\"}");
    ASSERT_TRUE(n);
    // -0 counts as the integer 0. 1e5 is whole-valued but is not read as an integer, and it keeps
    // its text.
    EXPECT_EQ(InteiroJson(n->at("a")), 0);
    EXPECT_EQ(InteiroJson(n->at("b")), std::nullopt);
    EXPECT_EQ(n->at("b").Texto, "1e5");
    EXPECT_EQ(InteiroJson(n->at("c")), std::nullopt);
    EXPECT_EQ(InteiroJson(n->at("d")), -12);
    EXPECT_EQ(InteiroJson(n->at("e")), std::nullopt);
    // The surrogate pair joins into one four-byte UTF-8 character, followed by the two-byte ç.
    EXPECT_EQ(n->at("e").Texto, "\xF0\x9F\x98\x80\xC3\xA7");
}

// The rollout's array of stores, each object read whole, braces and brackets inside strings
// aside.
TEST(Summary, TheStoresOfTheRolloutsSummary) {
    // The ']' and '{' inside the string before "lojas", and the '}' and escaped quote inside a
    // store's name, must not end an element or the array early.
    const auto lista = LeListaJson(
        "{\"arquivo\": \"a]{\", \"lojas\": [{\"loja\": \"x}\\\"\", \"resumo\": {\"caderno\": 1}}, "
        "{\"loja\": \"y\", \"resumo\": null}], \"saida\": 0}",
        "lojas");
    ASSERT_TRUE(lista);
    ASSERT_EQ(lista->size(), 2u);
    EXPECT_EQ((*lista)[0].at("loja").Texto, "x}\"");
    EXPECT_EQ((*lista)[0].at("resumo.caderno").Texto, "1");
    EXPECT_EQ((*lista)[1].at("resumo").Tipo, TValorJson::Tipo::Nulo);
    // One malformed element refuses the whole list. A missing key is refused too, while an empty
    // array gives an empty list, not a refusal.
    EXPECT_FALSE(LeListaJson("{\"lojas\": [{\"a\": }]}", "lojas"));
    EXPECT_FALSE(LeListaJson("{\"outras\": []}", "lojas"));
    EXPECT_EQ(LeListaJson("{\"lojas\": []}", "lojas")->size(), 0u);
}

TEST(Options, TheRolloutsOptionsAndTheirDefaults) {
    TOpcoesImporta o = Le({"o.csv", "--nome", "N", "--inicio", "2026-12-10", "--fim", "2026-12-10",
                           "--lojas", "a", "--lojas=b"});
    EXPECT_EQ(o.Lojas, (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(o.Simultaneas, 8);
    EXPECT_EQ(o.Tentativas, 3);
    EXPECT_EQ(o.Relatorios, "relatorios");
    EXPECT_FALSE(o.ImportarDeNovo);
    o = Le({"o.csv", "--nome", "N", "--inicio", "2026-12-10", "--fim", "2026-12-10", "--lojas", "a",
            "--simultaneas", "16", "--tentativas=5", "--relatorios", "r", "--importar-de-novo"});
    EXPECT_EQ(o.Simultaneas, 16);
    EXPECT_EQ(o.Tentativas, 5);
    EXPECT_EQ(o.Relatorios, "r");
    EXPECT_TRUE(o.ImportarDeNovo);
    // PedeJson scans the raw arguments with the same "--" rule, so a "--json" after "--" is a file
    // name.
    EXPECT_TRUE(PedeJson({"a", "--json"}));
    EXPECT_FALSE(PedeJson({"a", "--", "--json"}));
}

TEST(Options, EmptyPathsAndCountsOutOfRangeAreRefused) {
    // Every row is appended to this otherwise valid line, so each refusal comes from the added
    // arguments alone.
    const std::vector<std::string> base = {"a.csv",      "--nome", "N",         "--inicio",
                                           "2026-12-10", "--fim",  "2026-12-10"};
    // An empty value is refused in both the "=" and the separate-argument form. A path ending in
    // '/' is not a file. The counts are bounded: tentativas 1 to 100, simultaneas 1 to 256,
    // tempo-limite 1 to 86400. --relatorio and --mostrar are refused together with --lojas.
    const std::vector<std::pair<std::vector<std::string>, std::string>> rows = {
        {{"--conf="}, "O valor de --conf est\xE1 vazio."},
        {{"--conf", ""}, "O valor de --conf est\xE1 vazio."},
        {{"--relatorio="}, "O valor de --relatorio est\xE1 vazio."},
        {{"--relatorio", "pasta/"}, "O valor de --relatorio \"pasta/\" n\xE3o \xE9 um arquivo."},
        {{"--lojas", ""}, "O valor de --lojas est\xE1 vazio."},
        {{"--lojas", "l", "--relatorios="}, "O valor de --relatorios est\xE1 vazio."},
        {{"--lojas", "l", "--tentativas", "0"},
         "O valor de --tentativas \"0\" n\xE3o \xE9 um n\xFAmero de 1 a 100."},
        {{"--lojas", "l", "--simultaneas", "x"},
         "O valor de --simultaneas \"x\" n\xE3o \xE9 um n\xFAmero de 1 a 256."},
        {{"--lojas", "l", "--relatorio", "r.txt"},
         "--relatorio n\xE3o vale com --lojas: use --relatorios PASTA."},
        {{"--lojas", "l", "--mostrar"}, "--mostrar n\xE3o vale com --lojas."},
        {{"--tempo-limite", "0"},
         "O valor de --tempo-limite \"0\" n\xE3o \xE9 um n\xFAmero de 1 a 86400."},
    };
    for (const auto& [mais, message] : rows) {
        std::vector<std::string> args = base;
        args.insert(args.end(), mais.begin(), mais.end());
        try {
            Le(args);
            ADD_FAILURE() << message;
        } catch (const EErro& e) {
            EXPECT_EQ(e.Message(), message + "\nUse --help para ver as op\xE7\xF5"
                                             "es.");
        }
    }
}

} // namespace

// --help, the manual page and the README name every option and every exit code alike.
TEST(Help, TheHelpTheManualPageAndTheReadmeNameEveryOptionAndCode) {
    const std::string ajuda = TextoAjudaImporta();
    const std::string pagina =
        ReadAll(std::filesystem::path(CADOFERTAS_SOURCE_DIR) / "packaging/man/importa-caderno.1");
    const std::string readme = ReadAll(std::filesystem::path(CADOFERTAS_SOURCE_DIR) / "README.md");
    auto roff = [](std::string texto) {
        // Puts a backslash before each hyphen, as the manual page's source writes it. p += 2 steps
        // past the inserted backslash and the hyphen itself: "--nome" becomes "\-\-nome".
        for (size_t p = 0; (p = texto.find('-', p)) != std::string::npos; p += 2)
            texto.insert(p, "\\");
        return texto;
    };
    for (const char* opcao :
         {"--nome", "--inicio", "--fim", "--sem-preco-promocional", "--verificar", "--relatorio",
          "--conf", "--pular-se-ja-tem", "--mostrar", "--json", "--lojas", "--simultaneas",
          "--relatorios", "--importar-de-novo", "--tentativas", "--tempo-limite",
          "--linha-a-linha"}) {
        // In the help text each option is preceded by two spaces and followed by a space, so one
        // option cannot match inside another option's name.
        EXPECT_NE(ajuda.find(std::string("  ") + opcao + " "), std::string::npos) << opcao;
        EXPECT_NE(pagina.find(roff(opcao)), std::string::npos) << opcao;
        EXPECT_NE(readme.find(opcao), std::string::npos) << opcao;
    }
    // Code 4 and what it means, in each.
    EXPECT_NE(ajuda.find("4 nada foi gravado, tente de novo"), std::string::npos);
    // The literal is a char8_t view, which std::string::find cannot take directly, so it is
    // reinterpreted as a char view of the same bytes.
    const std::u8string_view quatro = u8".B 4\nNada foi gravado; tente de novo";
    EXPECT_NE(
        pagina.find(std::string_view(reinterpret_cast<const char*>(quatro.data()), quatro.size())),
        std::string::npos);
    // The README gives the exit codes as a table row in English, so the text differs from the help
    // and the manual page.
    EXPECT_NE(readme.find("| 4 | nothing was written; try again"), std::string::npos);
}
