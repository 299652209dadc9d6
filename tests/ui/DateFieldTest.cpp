// The window's two date fields under the clerk's keys: dates typed, refused, emptied and picked
// from the calendar, with the message boxes answered through the dialogs seam, against a real
// server that must receive nothing when a date is refused.
#include "Conf.h"
#include "QtTestMain.h"
#include "ScriptedDialogs.h"
#include "StoreFixture.h"
#include "TempDir.h"
#include "TestServer.h"
#include "WindowFixture.h"
#include "ui/DatePicker.h"
#include "ui/UImportarCadOferta.h"

#include <QCalendarWidget>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QToolButton>

#include <filesystem>

namespace fs = std::filesystem;

namespace {
const QString Sucesso = QStringLiteral(u"Importação concluída com sucesso!!!");
}

class DateFieldTest : public QObject, private WindowFixture {
    Q_OBJECT

    TempDir dir;

    static std::string Db() { return "loja_datas"; }
    static std::string One(const std::string& sql) {
        return TestServer::Shared().Scalar(sql, Db());
    }
    QStringList Texts() const {
        QStringList t;
        for (auto& m : dialogs->Shown)
            t << m.Text;
        return t;
    }
    // A valid import, ready to start: the file chosen, the booklet's name typed.
    void Prepare() {
        dialogs->FileChoices.push_back(QString::fromStdString(
            dir.Write("oferta.csv", "BARRAS;DESCRICAO;PRECO;\r\n7891000100103;A;1;\r\n")));
        QTest::mouseClick(w->sbArquivo, Qt::LeftButton);
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(w->txtCadOferta));
        QTest::keyClicks(w->txtCadOferta, QStringLiteral("Ofertas da Semana"));
    }
    // From the booklet's name back into a date field with Shift+Tab, as the clerk goes.
    void BackTo(TDatePicker* campo) {
        const int vezes = campo == w->dtInicio ? 3 : 2; // the check box, the end, the start
        for (int i = 0; i < vezes; ++i)
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab, Qt::ShiftModifier);
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(campo->Edit()));
    }
    void NothingWritten() {
        QCOMPARE(One("select count(*) from cadofertas"), std::string("0"));
        QCOMPARE(One("select count(*) from prodcadofertas"), std::string("0"));
        QCOMPARE(One("select count(*) from produto where lojas_leram <> 'Z'"), std::string("0"));
    }

private slots:
    void initTestCase() {
        CreateStore(Db());
        PointConfAtStore(Db());
    }

    void cleanupTestCase() { RemoveConfBesideProgram(); }

    void init() {
        for (const char* t : {"produto", "cadofertas", "prodcadofertas"})
            TestServer::Shared().Exec(std::string("TRUNCATE TABLE ") + t, Db());
        TestServer::Shared().Exec("INSERT INTO produto (produto_id, barras, lojas_leram) VALUES "
                                  "(1, '7891000100103', 'Z')",
                                  Db());
        dialogs = &ScriptedDialogs::Install();
        Open();
        fs::remove("Relatorio.txt");
    }

    void cleanup() { CloseWindow(); }

    void anInvalidTypedDateIsRefusedWhenLeavingTheField() {
        QLineEdit* edit = w->dtInicio->Edit();
        QTest::keyClick(w->txtArquivo, Qt::Key_Tab);
        QTest::keyClicks(edit, QStringLiteral("31022026"));
        QTest::keyClick(edit, Qt::Key_Tab);
        QTRY_COMPARE(dialogs->Shown.size(), size_t(1));
        QCOMPARE(dialogs->Shown[0].Text, QStringLiteral("'31/02/2026' is not a valid date."));
        QCOMPARE(dialogs->Shown[0].Icon, TDialogos::Icone::Erro);
        QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget*>(edit));
        // Back in the field, the refused date is typed over; a valid date becomes the value as
        // soon as it is typed.
        QTest::keyClicks(edit, QStringLiteral("05032027"));
        QCOMPARE(w->dtInicio->Date(), (TData{2027, 3, 5}));
    }

    // A digit taken out of a typed date leaves the mask's blank in its place: the date is refused
    // as any invalid one, when the field is left and when the import starts, and nothing is
    // written.
    void aDateMissingADigitIsRefused_data() {
        QTest::addColumn<bool>("start");
        QTest::addColumn<QTestEventList>("keys");
        QTest::addColumn<QString>("shown");
        auto row = [](const char* nome, bool inicio, QTestEventList teclas, const char* visto) {
            QTest::newRow(nome) << inicio << teclas << QString::fromLatin1(visto);
        };
        QTestEventList dia; // the day's first digit deleted
        dia.addKeyClicks(QStringLiteral("15032026"));
        dia.addKeyClick(Qt::Key_Home);
        dia.addKeyClick(Qt::Key_Delete);
        row("start, the day's first digit", true, dia, "_5/03/2026");
        QTestEventList mes; // the month's first digit
        mes.addKeyClicks(QStringLiteral("15032026"));
        mes.addKeyClick(Qt::Key_Home);
        mes.addKeyClick(Qt::Key_Right);
        mes.addKeyClick(Qt::Key_Right); // past the day, the separator stepped over
        mes.addKeyClick(Qt::Key_Delete);
        row("start, the month's first digit", true, mes, "15/_3/2026");
        QTestEventList ano; // the year's last digit, rubbed out with Backspace
        ano.addKeyClicks(QStringLiteral("15032026"));
        ano.addKeyClick(Qt::Key_Backspace);
        row("end, the year's last digit", false, ano, "15/03/202_");
        QTestEventList curto; // a digit never typed: the day's second one
        curto.addKeyClicks(QStringLiteral("5"));
        curto.addKeyClick(Qt::Key_Right);
        curto.addKeyClicks(QStringLiteral("032026"));
        row("end, a day of one digit", false, curto, "5_/03/2026");
    }

    void aDateMissingADigitIsRefused() {
        QFETCH(bool, start);
        QFETCH(QTestEventList, keys);
        QFETCH(QString, shown);
        TDatePicker* campo = start ? w->dtInicio : w->dtFim;
        Prepare();
        BackTo(campo);
        keys.simulate(campo->Edit());
        QCOMPARE(campo->Edit()->displayText(), shown);
        const QString recusa = "'" + shown + "' is not a valid date.";
        QTest::keyClick(campo->Edit(), Qt::Key_Tab);
        QTRY_COMPARE(Texts(), QStringList{recusa});
        QCOMPARE(dialogs->Shown[0].Icon, TDialogos::Icone::Erro);
        QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget*>(campo->Edit()));
        QVERIFY(campo->Date() != (TData{2026, 3, 5}));
        // Importar clicked with the date as it stands: refused again, before anything is written.
        QTest::mouseClick(w->cmdImportar, Qt::LeftButton);
        QTRY_COMPARE(Texts(), (QStringList{recusa, recusa}));
        QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget*>(campo->Edit()));
        NothingWritten();
        QCOMPARE(w->Parar, std::string("S"));
    }

    // A date field emptied (Backspace or Delete over the date selected on entering it, or
    // Alt+Del) may be left, but the import refuses to start: the clerk is told to fill it in,
    // finds the focus there, types the date and imports.
    void anEmptiedDateIsRefusedWhenTheImportStarts_data() {
        QTest::addColumn<bool>("start");
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifiers");
        const struct {
            const char* nome;
            int tecla;
            Qt::KeyboardModifiers mods;
        } teclas[] = {{"Backspace", Qt::Key_Backspace, Qt::NoModifier},
                      {"Delete", Qt::Key_Delete, Qt::NoModifier},
                      {"Alt+Del", Qt::Key_Delete, Qt::AltModifier}};
        for (bool inicio : {true, false})
            for (const auto& t : teclas)
                QTest::addRow("%s, %s", inicio ? "start" : "end", t.nome)
                    << inicio << t.tecla << static_cast<int>(t.mods);
    }

    void anEmptiedDateIsRefusedWhenTheImportStarts() {
        QFETCH(bool, start);
        QFETCH(int, key);
        QFETCH(int, modifiers);
        TDatePicker* campo = start ? w->dtInicio : w->dtFim;
        Prepare();
        BackTo(campo);
        QCOMPARE(campo->Edit()->selectedText(), campo->Edit()->text());
        QTest::keyClick(campo->Edit(), Qt::Key(key), Qt::KeyboardModifiers(modifiers));
        QVERIFY(campo->IsEmpty());
        QTest::keyClick(campo->Edit(), Qt::Key_Tab); // leaving it empty is no fault yet
        QTest::mouseClick(w->cmdImportar, Qt::LeftButton);
        const QString mensagem = start ? QStringLiteral(u"Informe a data do início da promoção.")
                                       : QStringLiteral(u"Informe a data do término da promoção.");
        QTRY_COMPARE(Texts(), QStringList{mensagem});
        QCOMPARE(dialogs->Shown[0].Caption, QStringLiteral(u"Atenção"));
        QCOMPARE(dialogs->Shown[0].Icon, TDialogos::Icone::Informacao);
        QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget*>(campo->Edit()));
        NothingWritten();
        QCOMPARE(w->Parar, std::string("S"));
        QVERIFY(w->cmdImportar->isEnabled());

        // A start long past, an end far ahead: in order beside today's date in the other field.
        QTest::keyClicks(campo->Edit(),
                         start ? QStringLiteral("01031990") : QStringLiteral("09032090"));
        QTest::mouseClick(w->cmdImportar, Qt::LeftButton);
        QTRY_COMPARE(Texts(), (QStringList{mensagem, Sucesso}));
        const QString hoje = QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd"));
        QCOMPARE(One("select concat(data1, ' ', data2) from cadofertas"),
                 (start ? "1990-03-01 " + hoje : hoje + " 2090-03-09").toStdString());
    }

    // A date emptied while the import runs (Alt+Del between two products) does not turn into the
    // zero date for the rest of the run: the booklet and every product get the date the run
    // started with.
    void aDateEmptiedDuringTheImportKeepsTheStartingDate() {
        TestServer::Shared().Exec("INSERT INTO produto (produto_id, barras, lojas_leram) VALUES "
                                  "(2, '0000000000789', 'Z')",
                                  Db());
        dialogs->FileChoices.push_back(QString::fromStdString(
            dir.Write("duas.csv", "BARRAS;DESCRICAO;PRECO;\r\n7891000100103;A;1;\r\n"
                                  "0000000000789;B;2;\r\n")));
        QTest::mouseClick(w->sbArquivo, Qt::LeftButton);
        QTest::keyClicks(w->txtCadOferta, QStringLiteral("Ofertas da Semana"));
        BackTo(w->dtInicio);
        QTest::keyClicks(w->dtInicio->Edit(), QStringLiteral("01031990"));
        // The clerk's Alt+Del arrives while the run handles its pending messages at its start.
        QTimer::singleShot(0, w.get(), [this] {
            QTest::keyClick(w->dtInicio->Edit(), Qt::Key_Delete, Qt::AltModifier);
        });
        QTest::mouseClick(w->cmdImportar, Qt::LeftButton);
        QTRY_COMPARE(Texts(), QStringList{Sucesso});
        QVERIFY(w->dtInicio->IsEmpty());
        const std::string hoje =
            QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd")).toStdString();
        QCOMPARE(One("select concat(data1, ' ', data2) from cadofertas"), "1990-03-01 " + hoje);
        QCOMPARE(One("select group_concat(dtiniciopromocao order by produto_id) from produto"),
                 std::string("1990-03-01,1990-03-01"));
    }

    // The message about the dates leaves the start date selected, though the focus was in it
    // all along: the clerk types it again at once.
    void theDatesMessageLeavesTheStartSelected() {
        SKIP_ON_WINDOWS("Qt Test's Alt+I never reaches the button's mnemonic on the windows "
                        "platform");
        Prepare();
        for (int i = 0; i < 2; ++i) // from the name: the check box, the end date
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab, Qt::ShiftModifier);
        QTest::keyClicks(w->dtFim->Edit(), QStringLiteral("31122026"));
        QCOMPARE(w->dtFim->Date(), (TData{2026, 12, 31}));
        QTest::keyClick(w->dtFim->Edit(), Qt::Key_Backtab, Qt::ShiftModifier);
        QTest::keyClicks(w->dtInicio->Edit(), QStringLiteral("01012027"));
        QTest::keyClick(w.get(), Qt::Key_I, Qt::AltModifier); // the button pressed a moment later
        QTRY_COMPARE(Texts(), QStringList{QStringLiteral(
                                  u"A data do início da promoção não pode ser maior que a data do "
                                  u"término da promoção.")});
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(w->dtInicio->Edit()));
        QTest::keyClicks(w->dtInicio->Edit(), QStringLiteral("01122026"));
        QCOMPARE(w->dtInicio->Date(), (TData{2026, 12, 1}));
        QTest::keyClick(w.get(), Qt::Key_I, Qt::AltModifier);
        QTRY_COMPARE(dialogs->Shown.size(), size_t(2));
        QCOMPARE(dialogs->Shown.back().Text, Sucesso);
    }

    void theCalendarOpensWithAltDown() {
        QLineEdit* edit = w->dtFim->Edit();
        QTest::mouseClick(edit, Qt::LeftButton);
        QTest::keyClick(edit, Qt::Key_Down, Qt::AltModifier);
        QTRY_VERIFY(w->dtFim->Calendario()->isVisible());
        QDate pick(2027, 1, 15);
        w->dtFim->Calendario()->setSelectedDate(pick);
        emit w->dtFim->Calendario()->activated(pick);
        QCOMPARE(w->dtFim->Date(), (TData{2027, 1, 15}));
        QVERIFY(!w->dtFim->Calendario()->isVisible());
    }
};

CADOFERTAS_QTEST_MAIN(DateFieldTest)
#include "DateFieldTest.moc"
