// The import window driven as a user would: keys, clicks, the file dialog and message boxes
// answered through the dialogs seam, against a real server.
#include "Conf.h"
#ifdef CADOFERTAS_PLANILHAS_TESTE
#include "Planilhas.h" // libxlsxwriter: the Linux build only
#endif
#include "QtTestMain.h"
#include "ScriptedDialogs.h"
#include "StoreFixture.h"
#include "TempDir.h"
#include "TestServer.h"
#include "WindowFixture.h"
#include "app/UDM.h"
#include "ui/AjusteFonte.h"
#include "ui/DatePicker.h"
#include "ui/Gauge.h"
#include "ui/Texto1252.h"
#include "ui/UImportarCadOferta.h"

#include <QCheckBox>
#include <QEventLoop>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QToolButton>

#include <filesystem>
#include <memory>

namespace fs = std::filesystem;

// Each test gets a fresh window from init() and has it closed in cleanup(); w and dialogs come
// from the fixture base, and the store database is built once for the whole class in
// initTestCase().
class WindowTest : public QObject, private WindowFixture {
    Q_OBJECT

    // The window the layout rows look at, made by the data function; gone before the application.
    std::unique_ptr<TFImportarCadOfertas> probe;
    // The data module the probe window was built from; cleanupTestCase() resets it only after the
    // probe itself.
    std::unique_ptr<TDM> probeDm;
    // One temporary folder for the whole class, holding the files the tests choose.
    TempDir dir;

    // The database that the store fixture creates and that every count reads.
    std::string Db() const { return "loja_janela"; }
    // The count comes back as the text the server's Scalar returns, so tests compare counts as
    // strings.
    std::string Count(const std::string& table) {
        return TestServer::Shared().Scalar("select count(*) from " + table, Db());
    }
    // Writes the bytes into the class's folder and gives back the path in the form the file dialog
    // script takes.
    QString File(const std::string& name, const std::string& bytes) {
        return QString::fromStdString(dir.Write(name, bytes));
    }
    // Queues the path as the file dialog's next answer and then clicks "...", so the window opens
    // the dialog and takes the path. With nothing queued, the dialog counts as cancelled.
    void Choose(const QString& path) {
        dialogs->FileChoices.push_back(path);
        QTest::mouseClick(w->sbArquivo, Qt::LeftButton);
    }
    // Every message text shown so far, in order, so that a test can compare the whole sequence at
    // once.
    QStringList Texts() const {
        QStringList t;
        for (auto& m : dialogs->Shown)
            t << m.Text;
        return t;
    }
    // A valid import, ready to start.
    void Prepare(const std::string& lines) {
        // The heading line comes first, and each line ends in CRLF as in the other files; the
        // booklet name is set as well, so that Importar has everything it needs.
        Choose(File("oferta.csv", "BARRAS;DESCRICAO;PRECO;\r\n" + lines));
        w->txtCadOferta->setText(QStringLiteral(u"Ofertas da Semana"));
    }

private slots:
    void initTestCase() {
        CreateStore(Db());
        // Two products whose barcodes match the lines that Prepare() feeds in, so those lines find
        // a product.
        TestServer::Shared().Exec("INSERT INTO produto (produto_id, barras) VALUES "
                                  "(1, '7891000100103'), (2, '0000000000789')",
                                  Db());
        PointConfAtStore(Db());
    }

    void cleanupTestCase() {
        probe.reset();
        probeDm.reset();
        // Undoes PointConfAtStore() once the whole class has run.
        RemoveConfBesideProgram();
    }

    void init() {
        // The scripted dialogs go in before the window is opened, so any message the window shows
        // from its start is caught.
        dialogs = &ScriptedDialogs::Install();
        Open();
        // Removes a report left by an earlier test, so a test sees only its own.
        fs::remove("Relatorio.txt");
    }

    void cleanup() { CloseWindow(); }

    void startState() {
        QVERIFY(dialogs->Shown.empty());
        QCOMPARE(w->windowTitle(), QStringLiteral(u"Importação Caderno de Ofertas"));
        // The minimum and maximum sizes are equal, so the window keeps this fixed size.
        QCOMPARE(w->size(), QSize(396, 263));
        QCOMPARE(w->minimumSize(), w->maximumSize());
        QCOMPARE(w->Parar, std::string("S"));
        QCOMPARE(w->CodLoja, std::string("A"));
        // The focus starts in the file box; tabOrder() walks on from here.
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(w->txtArquivo));
        const QDate today = QDate::currentDate();
        QCOMPARE(w->dtInicio->Date(), (TData{today.year(), today.month(), today.day()}));
        QCOMPARE(w->dtFim->Date(), w->dtInicio->Date());
        QVERIFY(w->checkPromocao->isChecked());
        QVERIFY(w->txtArquivo->isReadOnly());
        QCOMPARE(w->sbArquivo->focusPolicy(), Qt::NoFocus);
        QVERIFY(w->Label1->font().bold());
        QCOMPARE(w->Gauge1->Progress(), 0);
        QCOMPARE(w->Gauge1->MaxValue(), 100);
        QCOMPARE(w->lblDescricao->text(), QString());
        // Neither button is a default button, so Enter in a box presses nothing;
        // escapeAndEnterElsewherePressNoButton checks this.
        QVERIFY(!w->cmdImportar->isDefault() && !w->cmdImportar->autoDefault());
        QVERIFY(!w->cmdCancelar->isDefault() && !w->cmdCancelar->autoDefault());
        w->grab().save(QStringLiteral("janela.png")); // for anyone to look at
    }

    void layout_data() {
        QTest::addColumn<QWidget*>("control");
        QTest::addColumn<QRect>("geometry");
        QTest::addColumn<QString>("caption");
        // One row for each control: its expected geometry within its parent, and its caption. An
        // empty caption skips the text checks.
        auto row = [](const char* name, QWidget* c, QRect r, QString caption = {}) {
            QTest::newRow(name) << c << r << caption;
        };
        // The window is made in init(), after the data function runs: make one here.
        ScriptedDialogs::Install();
        probeDm = std::make_unique<TDM>();
        probe = std::make_unique<TFImportarCadOfertas>(probeDm->ParaJanela());
        ScriptedDialogs::Uninstall();
        auto* p = probe.get();
        row("Panel1", p->Panel1, {0, 0, 396, 44});
        row("Label1", p->Label1, {9, 14, 47, 13}, QStringLiteral("Arquivo:"));
        row("txtArquivo", p->txtArquivo, {63, 10, 297, 21});
        row("sbArquivo", p->sbArquivo, {362, 10, 23, 22}, QStringLiteral("..."));
        row("GroupBox1", p->GroupBox1, {2, 44, 394, 124});
        row("Label4", p->Label4, {9, 18, 95, 13}, QStringLiteral("Caderno de Oferta:"));
        row("txtCadOferta", p->txtCadOferta, {108, 14, 275, 21});
        row("Bevel2", p->Bevel2, {13, 44, 368, 2});
        row("Label2", p->Label2, {60, 54, 116, 13}, QStringLiteral(u"Data Início da Promoção"));
        row("Label3", p->Label3, {203, 54, 129, 13}, QStringLiteral(u"Data Término da Promoção"));
        row("dtInicio", p->dtInicio, {59, 71, 134, 21});
        row("dtFim", p->dtFim, {201, 71, 134, 21});
        row("checkPromocao", p->checkPromocao, {116, 99, 161, 17},
            QStringLiteral(u"Atualizar preço promocional"));
        row("lblDescricao", p->lblDescricao, {14, 177, 370, 13});
        row("Gauge1", p->Gauge1, {7, 194, 382, 19});
        row("Bevel1", p->Bevel1, {10, 221, 376, 2});
        row("cmdImportar", p->cmdImportar, {123, 231, 75, 25}, QStringLiteral("&Importar"));
        row("cmdCancelar", p->cmdCancelar, {198, 231, 75, 25}, QStringLiteral("&Cancelar"));
    }

    void layout() {
        QFETCH(QWidget*, control);
        QFETCH(QRect, geometry);
        QFETCH(QString, caption);
        auto* label = qobject_cast<QLabel*>(control);
        // A label may only be wider than expected, and only by exactly its caption's width. For
        // example, Label1 expects width 47: a width of 50 passes only when LarguraDaLegenda gives
        // 50 and x, y and height still match.
        if (label && label->width() > geometry.width()) {
            // A label grows to its caption where the font is wider than Windows' own Tahoma
            // (Wine's bold one), and no further.
            QCOMPARE(QRect(control->pos(), QSize(geometry.width(), control->height())), geometry);
            QCOMPARE(control->width(), LarguraDaLegenda(control));
        } else {
            QCOMPARE(control->geometry(), geometry);
        }
        if (caption.isEmpty())
            return;
        QString text;
        if (auto* l = qobject_cast<QLabel*>(control))
            text = l->text();
        else if (auto* b = qobject_cast<QAbstractButton*>(control))
            text = b->text();
        QCOMPARE(text, caption);
        // Every caption fits its box.
        QString shown = QString(text).remove(QLatin1Char('&'));
        int room = control->width();
        if (auto* b = qobject_cast<QPushButton*>(control))
            room -= b->iconSize().width() + 8;
        if (qobject_cast<QCheckBox*>(control))
            room -= 18;
        QVERIFY2(control->fontMetrics().horizontalAdvance(shown) <= room, qPrintable(shown));
    }

    void tabOrder() {
        // Tabbing reaches the date pickers' inner edit boxes, not the pickers themselves. After
        // seven Tabs the focus is back on the file box, which closes the cycle.
        QList<QWidget*> expected = {w->dtInicio->Edit(), w->dtFim->Edit(), w->checkPromocao,
                                    w->txtCadOferta,     w->cmdImportar,   w->cmdCancelar,
                                    w->txtArquivo};
        for (QWidget* next : expected) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            QCOMPARE(QApplication::focusWidget(), next);
        }
    }

    void choosingAThreeLineFileSetsTheGauge() {
        Choose(File("tres.csv", "H;;;\r\n1;a;1;\r\n2;b;2;\r\n"));
        // The filter reaches the dialog in the seam's "caption|patterns" form.
        QCOMPARE(dialogs->LastFilter, QStringLiteral("Arquivo Excel|*.xlsx *.csv"));
        // Three lines, heading included, so the gauge's maximum is 3 and nothing has been done
        // yet.
        QCOMPARE(w->Linhas.size(), size_t(3));
        QCOMPARE(w->Gauge1->MaxValue(), 3);
        QCOMPARE(w->Gauge1->Progress(), 0);
        QCOMPARE(w->Gauge1->PercentDone(), 0);
        // Choosing a file moves the focus on to the booklet name.
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(w->txtCadOferta));
        QVERIFY(w->txtArquivo->text().endsWith(QStringLiteral("tres.csv")));
    }

    // The gauge counts the lines the workbook gives: heading, products and a row left out
    // between them, not the formatted empty rows after the last product. A workbook with a
    // password then reaches the error display with what the clerk is to do.
    void choosingAWorkbookSetsTheGaugeToItsLines() {
#ifndef CADOFERTAS_PLANILHAS_TESTE
        QSKIP("the workbooks are written with libxlsxwriter, which only the Linux build has");
#else
        const std::string arquivo = (dir.Path() / "caderno.xlsx").string();
        {
            TPlanilhaTeste p(arquivo);
            // Row 0 holds the heading and row 1 a product. Row 2 is left empty, row 3 holds a
            // number and row 7 is a blank with only a format. The rows from 0 to 3 make 4 lines,
            // and row 7 adds none.
            p.Linha(0, {"BARRAS", "DESCRICAO", "PRECO"});
            p.Linha(1, {"789", "ARROZ", "3,99"});
            worksheet_write_number(p.Aba(), 3, 0, 7891000100103, nullptr);
            worksheet_write_blank(p.Aba(), 7, 0, p.FormatoNumero("0"));
            p.Fecha();
        }
        Choose(QString::fromStdString(arquivo));
        QCOMPARE(w->Linhas.size(), size_t(4));
        QCOMPARE(w->Gauge1->MaxValue(), 4);
        QVERIFY(dialogs->Shown.empty());

        // A compound document holding these two streams is how a password-protected workbook is
        // stored.
        Choose(File("senha.xlsx", DocumentoOle({u"EncryptionInfo", u"EncryptedPackage"})));
        QCOMPARE(dialogs->Shown.size(), size_t(1));
        QCOMPARE(dialogs->Shown[0].Text,
                 QStringLiteral(u"A planilha está protegida por senha: abra-a, tire a senha e "
                                u"salve de novo."));
        // The rejected workbook leaves no lines behind.
        QVERIFY(w->Linhas.empty());
#endif
    }

    void choosingAnEmptyFileSetsTheMaximumToZero() {
        // An empty file leaves a maximum of 0, and the percentage still reads 0 rather than
        // failing on the zero.
        Choose(File("vazio.csv", ""));
        QCOMPARE(w->Gauge1->MaxValue(), 0);
        QCOMPARE(w->Gauge1->PercentDone(), 0);
        QVERIFY(w->Linhas.empty());
    }

    void cancellingTheDialogChangesNothing() {
        Choose(File("tres.csv", "H\r\n1\r\n2\r\n"));
        const QString before = w->txtArquivo->text();
        QTest::mouseClick(w->sbArquivo, Qt::LeftButton); // no choice scripted: cancelled
        // The count includes both openings: the one that chose the file and the one that was
        // cancelled.
        QCOMPARE(dialogs->FileDialogs, 2);
        QCOMPARE(w->txtArquivo->text(), before);
        QCOMPARE(w->Linhas.size(), size_t(3));
        QCOMPARE(w->Gauge1->MaxValue(), 3);
    }

    void aFileThatCannotBeReadReachesTheErrorDisplay() {
        Choose(File("tres.csv", "H\r\n1\r\n2\r\n"));
        const QString missing = QString::fromStdString((dir.Path() / "nao-existe.csv").string());
        // The leading blanks are trimmed before the path is shown; the message itself is the text
        // of the file-reading error.
        Choose(QStringLiteral("  ") + missing);
        QCOMPARE(dialogs->Shown.size(), size_t(1));
        QVERIFY2(dialogs->Shown[0].Text.startsWith(QStringLiteral("Cannot open file \"")),
                 qPrintable(dialogs->Shown[0].Text));
        QCOMPARE(dialogs->Shown[0].Icon, TDialogos::Icone::Erro);
        QCOMPARE(w->txtArquivo->text(), missing); // shown trimmed
        // The lines are dropped, while the gauge keeps the maximum of the earlier file.
        QVERIFY(w->Linhas.empty());
        QCOMPARE(w->Gauge1->MaxValue(), 3); // as it was
        // A later import finds no data.
        w->txtCadOferta->setText(QStringLiteral("x"));
        QTest::mouseClick(w->cmdImportar, Qt::LeftButton);
        QCOMPARE(dialogs->Shown.back().Text, QStringLiteral(u"O arquivo não existe."));
    }

    void cancelDuringAnImportStopsItBeforeTheNextLine() {
        Prepare("7891000100103;A;1;\r\n0000000000789;B;2;\r\n");
        const std::string before = Count("prodcadofertas");
        // This answers "Deseja cancelar?" with Yes.
        dialogs->Answers.push_back(TDialogos::Resposta::Sim);
        // The click arrives while the run processes its pending messages at the start.
        QTimer::singleShot(0, w.get(), [&] { QTest::mouseClick(w->cmdCancelar, Qt::LeftButton); });
        QTest::mouseClick(w->cmdImportar, Qt::LeftButton);
        QCOMPARE(Texts(), QStringList{QStringLiteral("Deseja cancelar?")});
        // No row was added, the run is back in its idle state and the button is enabled again.
        QCOMPARE(Count("prodcadofertas"), before);
        QCOMPARE(w->Parar, std::string("S"));
        QVERIFY(w->cmdImportar->isEnabled());
        QCOMPARE(w->lblDescricao->text(), QString());
    }

    void afterAFailedImportTwoCancelsAreNeededToClose() {
        // The second price, 1.234,56, carries a thousands separator; converting it fails and ends
        // the run with that error.
        Prepare("7891000100103;A;1,00;\r\n0000000000789;B;1.234,56;\r\n");
        QTest::mouseClick(w->cmdImportar, Qt::LeftButton);
        QCOMPARE(dialogs->Shown.back().Text,
                 QStringLiteral("'1.234,56' is not a valid floating point value."));
        // After the error the window stays in its running state: Parar is "N" and Importar is
        // disabled.
        QCOMPARE(w->Parar, std::string("N"));
        QVERIFY(!w->cmdImportar->isEnabled());
        QCOMPARE(w->lblDescricao->text(), QStringLiteral("Importando os dados. Aguarde..."));
        QVERIFY(!w->sbArquivo->isEnabled()); // no file choice while the import counts as running

        dialogs->Answers.push_back(TDialogos::Resposta::Sim);
        QTest::mouseClick(w->cmdCancelar, Qt::LeftButton);
        QCOMPARE(dialogs->Shown.back().Text, QStringLiteral("Deseja cancelar?"));
        // Yes to the question only sets Parar back to "S"; Importar stays disabled.
        QCOMPARE(w->Parar, std::string("S"));
        QVERIFY(!w->cmdImportar->isEnabled());
        QTest::mouseClick(w->cmdCancelar, Qt::LeftButton); // answered No
        // Now that Parar reads "S", Cancelar asks to close instead.
        QCOMPARE(dialogs->Shown.back().Text, QStringLiteral("Deseja fechar?"));
    }

    void theCloseBoxDuringAnImportLetsItFinish() {
        Prepare("7891000100103;A;1;\r\n0000000000789;B;2;\r\n");
        // The close request is queued and is handled while the import processes its pending
        // events.
        QTimer::singleShot(0, w.get(), [&] { w->close(); });
        QTest::mouseClick(w->cmdImportar, Qt::LeftButton);
        QCOMPARE(dialogs->Shown.back().Text,
                 QStringLiteral(u"Importação concluída com sucesso!!!"));
        // The import runs to its success message, and the window closes only after the click's
        // handler returns; QTRY waits for that.
        QVERIFY(w->isVisible()); // closed only once the handler has returned
        QTRY_VERIFY(!w->isVisible());
    }

    // Enter walks from the name to the button and presses it; the check box and the button
    // show the keyboard's focus mark when Enter reaches them, as when Tab does.
    void fiveEntersFromTheBookletNamePressImportar() {
        Prepare("7891000100103;A;1;\r\n");
        // The check box's and the button's pictures as the focus reaches them.
        auto marked = [this] {
            QWidget* f = QApplication::focusWidget();
            return f == w->checkPromocao || f == w->cmdImportar ? f->grab().toImage() : QImage();
        };
        // The click puts the focus on the booklet name, which is where the Enter walk starts.
        QTest::mouseClick(w->txtCadOferta, Qt::LeftButton);
        QList<QWidget*> walk = {w->dtInicio->Edit(), w->dtFim->Edit(), w->checkPromocao,
                                w->cmdImportar};
        QList<QImage> byEnter;
        for (QWidget* next : walk) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
            QCOMPARE(QApplication::focusWidget(), next);
            if (QImage picture = marked(); !picture.isNull())
                byEnter << picture;
        }
        QVERIFY(dialogs->Shown.empty());
        // The fifth Enter, on Importar, presses it.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QCOMPARE(Texts(), QStringList{QStringLiteral(u"Importação concluída com sucesso!!!")});

        Open(); // Tab, in a window where no key has moved the focus yet
        QList<QImage> byTab;
        // Five Tabs from the file box pass through the check box and stop on Importar, which
        // captures the same two controls as the Enter walk.
        for (int i = 0; i < 5; ++i) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            if (QImage picture = marked(); !picture.isNull())
                byTab << picture;
        }
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(w->cmdImportar));
        // Exactly two pictures came from the Enter walk: the check box and the button.
        QCOMPARE(byEnter.size(), 2);
        QVERIFY2(byEnter == byTab, "the check box or the button looks otherwise after Enter");
    }

    void escapeAndEnterElsewherePressNoButton() {
        Prepare("7891000100103;A;1;\r\n");
        // Escape in the booklet name must not press Cancelar, and Return in the file box must not
        // press Importar or move the focus.
        w->txtCadOferta->setFocus();
        QTest::keyClick(w->txtCadOferta, Qt::Key_Escape);
        w->txtArquivo->setFocus();
        QTest::keyClick(w->txtArquivo, Qt::Key_Return);
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(w->txtArquivo));
        QVERIFY(dialogs->Shown.empty());
        QVERIFY(w->isVisible());
    }

    void cancelWhileIdleAsksToClose() {
        QEventLoop loop;
        // Both timers are due at once and fire in the order they were set. The click comes first,
        // and its "Deseja fechar?" gets No because no answer is queued. Then the loop exits with
        // 7, which shows nothing else ended it.
        QTimer::singleShot(0, w.get(), [&] { QTest::mouseClick(w->cmdCancelar, Qt::LeftButton); });
        QTimer::singleShot(0, &loop, [&] { loop.exit(7); });
        QCOMPARE(loop.exec(), 7); // No: nothing happens
        QCOMPARE(dialogs->Shown.back().Text, QStringLiteral("Deseja fechar?"));
        QCOMPARE(dialogs->Shown.back().Caption, QStringLiteral(u"Atenção"));
        QCOMPARE(dialogs->Shown.back().Buttons, TDialogos::Botoes::SimNao);
        QCOMPARE(dialogs->Shown.back().Icon, TDialogos::Icone::Informacao);
        QVERIFY(w->isVisible());

        // Yes tells the application to terminate: its message loop ends. (Last of the tests,
        // since it runs and ends the application's loop.)
        dialogs->Answers.push_back(TDialogos::Resposta::Sim);
        QTimer::singleShot(0, w.get(), [&] { QTest::mouseClick(w->cmdCancelar, Qt::LeftButton); });
        // If the application's loop has not ended after 10 s, the guard ends it with 7, so the
        // test fails instead of hanging. A Yes answer makes exec() return 0.
        QTimer guard;
        guard.setSingleShot(true);
        connect(&guard, &QTimer::timeout, [] { QCoreApplication::exit(7); });
        guard.start(10000);
        QCOMPARE(QCoreApplication::exec(), 0);
    }
};

CADOFERTAS_QTEST_MAIN(WindowTest)
#include "WindowTest.moc"
