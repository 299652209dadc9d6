// The window and importa-caderno --linha-a-linha on the same store and the same file: the
// server must get the same statements in the same order (the booklet's registration time
// aside), and the two reports must be the same (their printing time aside).
#include "Conf.h"
#include "LojaOfertas.h"
#include "Planilhas.h"
#include "Process.h"
#include "QtTestMain.h"
#include "ScriptedDialogs.h"
#include "StoreFixture.h"
#include "TempDir.h"
#include "TestServer.h"
#include "WindowFixture.h"
#include "connection/ConnectionInfo.h"
#include "ui/DatePicker.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <algorithm>

#include <filesystem>

namespace fs = std::filesystem;

namespace {

const std::string Db = "loja_mesma";

// Statements, one a line, for a readable difference.
QString Texto(const std::vector<std::string>& statements) {
    std::string all;
    for (const auto& s : statements)
        all += WithoutRegistration(s) + "\n";
    return QString::fromLatin1(all.c_str());
}

} // namespace

class ImportaJanelaTest : public QObject, private WindowFixture {
    Q_OBJECT

    TempDir dir;

    std::vector<std::string> ByTheWindow(const std::string& file, const QString& name, bool promo) {
        const size_t mark = TestServer::Shared().Mark();
        dialogs = &ScriptedDialogs::Install();
        Open();
        dialogs->FileChoices.push_back(QString::fromStdString(file));
        QTest::mouseClick(w->sbArquivo, Qt::LeftButton);
        w->txtCadOferta->setText(name);
        w->dtInicio->SetDate(QDate(2026, 12, 10));
        w->dtFim->SetDate(QDate(2026, 12, 24));
        w->checkPromocao->setChecked(promo);
        QTest::mouseClick(w->cmdImportar, Qt::LeftButton);
        const QString last = dialogs->Shown.empty() ? QString() : dialogs->Shown.back().Text;
        CloseWindow();
        // QCOMPARE returns from the function it sits in when it fails, which a function returning
        // a vector cannot do, so the lambda takes that return. The failure is still recorded, the
        // window is already closed, and the statements are still returned.
        [&] { QCOMPARE(last, QStringLiteral(u"Importação concluída com sucesso!!!")); }();
        return ClientStatementsSince(mark);
    }

    // Dates go in two formats, 10/12/2026 and 2026-12-24, for the same days the window picks, so
    // both spellings must reach the server as the same dates. "--sem-preco-promocional" mirrors an
    // unchecked checkPromocao.
    std::vector<std::string> ByTheCommand(const std::string& file, const QString& name, bool promo,
                                          const std::string& report) {
        const size_t mark = TestServer::Shared().Mark();
        std::vector<std::string> args = {IMPORTA_CADERNO,   file,
                                         "--nome",          name.toStdString(),
                                         "--inicio",        "10/12/2026",
                                         "--fim",           "2026-12-24",
                                         "--conf",          TConnectionInfo::CaminhoArquivo(),
                                         "--relatorio",     report,
                                         "--linha-a-linha", "--importar-de-novo"};
        if (!promo)
            args.push_back("--sem-preco-promocional");
        const ProgramRun r = RunProgram(args);
        // The lambda is here for the same reason as in ByTheWindow, with the command's error
        // output as the message.
        [&] { QVERIFY2(r.Code == 0, r.Err.c_str()); }();
        std::vector<std::string> command = ClientStatementsSince(mark);
        // The command's one statement of its own: right before its first write, the lock that
        // keeps one import of the booklet into the store at a time.
        const auto lock = std::find_if(command.begin(), command.end(), [](const std::string& s) {
            // rfind with position 0 is a prefix test: true only if the statement starts with the
            // text.
            return s.rfind("select get_lock(", 0) == 0;
        });
        [&] {
            QVERIFY(lock != command.end());
            // lock + 1 is checked against end before it is read, because the lock may be the last
            // statement.
            QVERIFY(lock + 1 != command.end() &&
                    (lock + 1)->rfind("insert into cadofertas", 0) == 0);
        }();
        // The lock is erased only when found. Without it, the comparison still runs and shows the
        // difference.
        if (lock != command.end())
            command.erase(lock);
        return command;
    }

private slots:
    void initTestCase() {
        CreateStore(Db, 10);
        PointConfAtStore(Db);
    }
    void cleanupTestCase() { RemoveConfBesideProgram(); }

    void theSameStatementsAndTheSameReport_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QStringList>("lines");
        QTest::addColumn<bool>("promo");
        // This set has a short barcode ("789"), a barcode the store lacks, and 7891000100103 twice
        // with a different description and price. Both paths must handle each case the same way.
        const QStringList mixed = {"7891000100103;ARROZ 5KG;19,90;", "789;PAO;9,99;",
                                   "7891000300312;OLEO;5,49;", "7891999999999;NAO TEM;1,00;",
                                   "7891000100103;ARROZ DE NOVO;18,90;"};
        QTest::newRow("promotional price") << QStringLiteral("Ofertas da Semana") << mixed << true;
        QTest::newRow("dates only") << QStringLiteral("Ofertas da Semana") << mixed << false;
        // The name and lines carry quotes, backslashes, semicolons, "--", "$(x)", non-ASCII
        // letters and a barcode with a leading space. Both paths must send them alike.
        QTest::newRow("hostile") << QStringLiteral(u"Natal \"2026\" \\ ' ; -- $(x) ção")
                                 << QStringList{"78\"9\\1';NAO \"TEM\";1;", "789;P\\A\"O;2;",
                                                " 7891000400401;CAFE;3;"}
                                 << true;
    }

    void theSameStatementsAndTheSameReport() {
        QFETCH(QString, name);
        QFETCH(QStringList, lines);
        QFETCH(bool, promo);
        std::vector<std::string> bytes;
        for (const QString& l : lines)
            bytes.push_back(l.toStdString());
        // The file name itself holds quotes and "$(y)", so the command's argument passing is
        // exercised too.
        const std::string file = dir.Write("caderno \"x\" $(y).csv", OfferFile(bytes));
        // The window writes Relatorio.txt in the working directory. A stale copy from an earlier
        // row would otherwise be read as this run's report.
        fs::remove("Relatorio.txt");

        // Refilling before each path gives both the same starting store, so the statements and the
        // final tables can be compared.
        RefillOfferStore(Db);
        const std::vector<std::string> window = ByTheWindow(file, name, promo);
        const std::string windowTables = DumpOfferTables(Db);
        const std::string windowReport = ReadAll("Relatorio.txt");

        RefillOfferStore(Db);
        const std::string report = (dir.Path() / "Relatorio.txt").string();
        const std::vector<std::string> command = ByTheCommand(file, name, promo, report);

        QCOMPARE(Texto(command), Texto(window));
        // There is at least one statement per line, so two empty lists cannot pass. For example,
        // five lines must give more than five statements.
        QVERIFY(window.size() > static_cast<size_t>(lines.size())); // the lookups at least
        QCOMPARE(WithoutReportTime(ReadAll(report)), WithoutReportTime(windowReport));
        QCOMPARE(QString::fromLatin1(WithoutRegistration(DumpOfferTables(Db)).c_str()),
                 QString::fromLatin1(WithoutRegistration(windowTables).c_str()));
    }

    // The booklet as the store receives it, a workbook with numbers formatted as Excel shows
    // them, imported by the window and by the command, gives what the same booklet saved as
    // ";"-separated text gives.
    void aWorkbookGivesWhatTheSameBookletAsTextGives() {
        // The string is split after "\xDA" because a hex escape swallows every hex digit after it.
        // Unsplit, the "CA" of "CAR" would join the escape. The 19,9 and the leading-zero barcode
        // match the forms the workbook gives below.
        const std::string csv = dir.Write(
            "caderno.csv", OfferFile({"7891000100103;ARROZ 5KG;19,9;",
                                      "789;P\xC3O DE A\xC7\xDA"
                                      "CAR;9,99;",
                                      "7891000300312;OLEO;5,49;", "7891999999999;NAO TEM;1,00;",
                                      "07891000100103;ARROZ DE NOVO;18,90;"}));
        const std::string xlsx = (dir.Path() / "caderno.xlsx").string();
        {
            TPlanilhaTeste p(xlsx);
            lxw_worksheet* a = p.Aba();
            p.Linha(0, {"BARRAS", "DESCRICAO", "PRECO"});
            // Barcodes go in as numbers, prices with a currency format and a plain "0.00". Row 3
            // is all text, so each cell kind must read like the text line.
            worksheet_write_number(a, 1, 0, 7891000100103, nullptr);
            worksheet_write_string(a, 1, 1, "ARROZ 5KG", nullptr);
            worksheet_write_number(a, 1, 2, 19.9, p.FormatoNumero("\"R$\" #,##0.00"));
            worksheet_write_number(a, 2, 0, 789, nullptr);
            worksheet_write_string(a, 2, 1, Utf8(u8"PÃO DE AÇÚCAR").c_str(), nullptr);
            worksheet_write_number(a, 2, 2, 9.99, p.FormatoNumero("0.00"));
            p.Linha(3, {"7891000300312", "OLEO", "5,49"});
            worksheet_write_number(a, 4, 0, 7891999999999, p.FormatoNumero("0"));
            worksheet_write_string(a, 4, 1, "NAO TEM", nullptr);
            // This formula cell has a cached result of 1, which must read as the "1,00" of the
            // text file.
            worksheet_write_formula_num(a, 4, 2, "=0.5*2", p.FormatoNumero("0.00"), 1);
            // A leading zero survives only in a text cell, so this row is written as strings.
            p.Linha(5, {"07891000100103", "ARROZ DE NOVO", "18,90"});
            // A formatted blank cell after empty rows must add no line; any extra line would break
            // the statement comparison.
            worksheet_write_blank(a, 9, 0, p.FormatoNumero("0"));
            // The workbook is finished inside this block, before either import reads the file.
            p.Fecha();
        }
        const QString name = QStringLiteral("Ofertas da Semana");
        struct Resultado {
            std::string statements, report, tables;
        };
        // Each run refills the store and removes the old report, so the text run and the workbook
        // run start alike.
        auto byTheWindow = [&](const std::string& file) {
            fs::remove("Relatorio.txt");
            RefillOfferStore(Db);
            Resultado r;
            for (const auto& s : ByTheWindow(file, name, true))
                r.statements += WithoutRegistration(s) + "\n";
            r.report = WithoutReportTime(ReadAll("Relatorio.txt"));
            r.tables = WithoutRegistration(DumpOfferTables(Db));
            return r;
        };
        const Resultado text = byTheWindow(csv);
        const Resultado workbook = byTheWindow(xlsx);
        QCOMPARE(QString::fromLatin1(workbook.statements.c_str()),
                 QString::fromLatin1(text.statements.c_str()));
        // The text's "19,9" reaches the server as 19.9, so the comparison above is not between two
        // empty or priceless lists.
        QVERIFY(text.statements.find("19.9,") != std::string::npos);
        QCOMPARE(QString::fromLatin1(workbook.report.c_str()),
                 QString::fromLatin1(text.report.c_str()));
        // The barcode the store lacks is listed in the report.
        QVERIFY(text.report.find("NAO TEM") != std::string::npos);
        QCOMPARE(QString::fromLatin1(workbook.tables.c_str()),
                 QString::fromLatin1(text.tables.c_str()));

        RefillOfferStore(Db);
        const std::string report = (dir.Path() / "Relatorio-planilha.txt").string();
        // The command reads the workbook and is held to the text booklet's window statements.
        // ByTheCommand has already removed its lock statement.
        const std::vector<std::string> command = ByTheCommand(xlsx, name, true, report);
        QCOMPARE(Texto(command), QString::fromLatin1(text.statements.c_str()));
        QCOMPARE(QString::fromLatin1(WithoutReportTime(ReadAll(report)).c_str()),
                 QString::fromLatin1(text.report.c_str()));
    }
};

CADOFERTAS_QTEST_MAIN(ImportaJanelaTest)
#include "ImportaJanelaTest.moc"
