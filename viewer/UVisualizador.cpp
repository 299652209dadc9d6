/*
 * Builds the report viewer: a read-only text box that refits its fixed-pitch font to the report's
 * columns, and a main window that holds the pages and shows one at a time. Abre reads and splits
 * the file with the functions of PaginasRelatorio; MostraPaginas keeps each page's joined text in
 * textos_; AtualizaPagina loads the current one into the box and refreshes the page label, the
 * navigation actions and the search marks. Find, print and PDF export all work on the same
 * paginas_ and textos_, with the search done by LocalizaNasPaginas and printing and export by
 * ImprimeRelatorio and ExportaRelatorioPdf, given the same columns and font.
 */
#include "viewer/UVisualizador.h"

#include "ui/DescartaComposicao.h"
#include "ui/Dialogos.h"
#include "viewer/BuscaRelatorio.h"
#include "viewer/FonteColunas.h"
#include "viewer/ImpressaoRelatorio.h"

#include <QAction>
#include <QCheckBox>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPalette>
#include <QPrinter>
#include <QPushButton>
#include <QScrollBar>
#include <QShortcut>
#include <QStatusBar>
#include <QStyle>
#include <QTextBlock>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <optional>

QString TituloVisualizador() {
    return QStringLiteral(u"Visualizador de relatórios");
}

// ---- The page's text box -----------------------------------------------------------------

TTextoPagina::TTextoPagina(int colunas, QWidget* parent)
    : QPlainTextEdit(parent), colunas_(std::max(colunas, 1)), base_(FonteDoRelatorio()) {
    // No wrapping keeps each report line on one row so its columns line up; undo is off because
    // the text is only ever replaced whole.
    setReadOnly(true);
    setLineWrapMode(QPlainTextEdit::NoWrap);
    setWordWrapMode(QTextOption::NoWrap);
    setUndoRedoEnabled(false);
    setFont(base_);
    // The text found stays marked while the keyboard is in the search bar: Windows' palette
    // paints an unfocused selection in the window's own grey, over the marks, and hides it.
    QPalette cores = palette();
    // Copies the active colours of both highlight roles into the inactive group.
    for (auto papel : {QPalette::Highlight, QPalette::HighlightedText})
        cores.setColor(QPalette::Inactive, papel, cores.color(QPalette::Active, papel));
    setPalette(cores);
}

qreal TTextoPagina::LarguraUtil() const {
    // The viewport already loses the bar's width while the bar shows; while it is hidden, the
    // bar's hinted width is taken off by hand, so both cases give the same width.
    qreal barra =
        verticalScrollBar()->isVisibleTo(this) ? 0 : verticalScrollBar()->sizeHint().width();
    // A margin on each side plus the cursor's width, which a full line also needs at its end.
    qreal margens = 2 * document()->documentMargin() + cursorWidth();
    return viewport()->width() - barra - margens;
}

void TTextoPagina::AjustaFonte() {
    qreal largura = LarguraUtil();
    // Refits only when the width really changed; larguraAjustada_ starts at -1, so the first call
    // always fits.
    if (largura == larguraAjustada_)
        return;
    larguraAjustada_ = largura;
    // The width passed on is at least 1, even for a collapsed viewport; setFont is called only for
    // a different font, which avoids a needless relayout.
    QFont fonte = FonteParaColunas(base_, colunas_, std::max<qreal>(largura, 1), viewport());
    if (fonte != font())
        setFont(fonte);
}

void TTextoPagina::resizeEvent(QResizeEvent* evento) {
    // The base class runs first so that the viewport already has its new size when measured.
    QPlainTextEdit::resizeEvent(evento);
    AjustaFonte();
}

// ---- The window ------------------------------------------------------------------------

TFVisualizador::TFVisualizador(int colunas, QWidget* parent) : QMainWindow(parent) {
    Q_INIT_RESOURCE(icones); // the printer's picture lives in a static library
    setWindowTitle(TituloVisualizador());
    auto* central = new QWidget(this);
    auto* layout = new QVBoxLayout(central);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    txtPagina = new TTextoPagina(colunas, central);
    txtPagina->setObjectName(QStringLiteral("txtPagina"));
    layout->addWidget(txtPagina, 1);
    setCentralWidget(central);

    CriaAcoes();
    CriaBarraLocalizar();
    layout->addWidget(pnlLocalizar);
    // statusBar() creates the bar on first use, so it exists before any message is shown.
    statusBar();
    // One empty page makes textos_, the page label and the actions valid before any file is
    // opened.
    MostraPaginas({TPagina()}, QString());
    // With the focus in the text box, the page keys reach the window's shortcuts at once.
    txtPagina->setFocus();
}

void TFVisualizador::CriaAcoes() {
    // The desktop theme's icon when it has one, else the style's standard picture.
    auto icone = [this](const char* tema, QStyle::StandardPixmap padrao) {
        return QIcon::fromTheme(QString::fromLatin1(tema), style()->standardIcon(padrao));
    };
    // Every action is added to the window, not only to the toolbar, so the shortcuts of those left
    // off the bar (find next and previous) still work; the first key is shown in the tooltip, e.g.
    // "Primeira página (Home)".
    auto acao = [this](const QIcon& figura, const QString& texto, const QString& dica,
                       QList<QKeySequence> teclas, auto alvo) {
        auto* a = new QAction(figura, texto, this);
        a->setShortcuts(teclas);
        a->setToolTip(teclas.isEmpty() ? dica
                                       : dica + QStringLiteral(" (") +
                                             teclas.front().toString(QKeySequence::NativeText) +
                                             QStringLiteral(")"));
        connect(a, &QAction::triggered, this, alvo);
        addAction(a);
        return a;
    };
    acPrimeira = acao(icone("go-first", QStyle::SP_MediaSkipBackward), QStringLiteral(u"Primeira"),
                      QStringLiteral(u"Primeira página"),
                      {QKeySequence(Qt::Key_Home), QKeySequence(Qt::CTRL | Qt::Key_Home)},
                      [this] { IrParaPagina(1); });
    // IrParaPagina clamps, so on page 1 this does nothing even if the action were still enabled.
    acAnterior = acao(icone("go-previous", QStyle::SP_ArrowBack), QStringLiteral(u"Anterior"),
                      QStringLiteral(u"Página anterior"), {QKeySequence(Qt::Key_PageUp)},
                      [this] { IrParaPagina(PaginaAtual() - 1); });
    acProxima = acao(icone("go-next", QStyle::SP_ArrowForward), QStringLiteral(u"Próxima"),
                     QStringLiteral(u"Próxima página"), {QKeySequence(Qt::Key_PageDown)},
                     [this] { IrParaPagina(PaginaAtual() + 1); });
    acUltima = acao(icone("go-last", QStyle::SP_MediaSkipForward), QStringLiteral(u"Última"),
                    QStringLiteral(u"Última página"),
                    {QKeySequence(Qt::Key_End), QKeySequence(Qt::CTRL | Qt::Key_End)},
                    [this] { IrParaPagina(TotalPaginas()); });
    acLocalizar = acao(icone("edit-find", QStyle::SP_FileDialogContentsView),
                       QStringLiteral(u"Localizar"), QStringLiteral(u"Localizar um texto"),
                       {QKeySequence::Find}, [this] { MostraLocalizar(); });
    // With the search text empty, the key opens the find bar instead of searching.
    acLocalizarProxima =
        acao(QIcon(), QStringLiteral(u"Localizar próxima"),
             QStringLiteral(u"Localizar a próxima ocorrência"), {QKeySequence::FindNext}, [this] {
                 if (txtLocalizar->text().isEmpty())
                     MostraLocalizar();
                 else
                     Localiza(txtLocalizar->text());
             });
    acLocalizarAnterior = acao(QIcon(), QStringLiteral(u"Localizar anterior"),
                               QStringLiteral(u"Localizar a ocorrência anterior"),
                               {QKeySequence::FindPrevious}, [this] {
                                   if (txtLocalizar->text().isEmpty())
                                       MostraLocalizar();
                                   else
                                       Localiza(txtLocalizar->text(), true);
                               });
    // The style has no printer among its standard pictures: the fallback is our own.
    acImprimir = acao(QIcon::fromTheme(QStringLiteral("document-print"),
                                       QIcon(QStringLiteral(":/visualizador/imprimir.xpm"))),
                      QStringLiteral(u"Imprimir..."), QStringLiteral(u"Imprimir o relatório"),
                      {QKeySequence::Print}, [this] { Imprime(); });
    acExportarPdf =
        acao(icone("document-export", QStyle::SP_DriveFDIcon), QStringLiteral(u"Exportar PDF..."),
             QStringLiteral(u"Gravar o relatório num arquivo PDF"),
             {QKeySequence(Qt::CTRL | Qt::Key_E)}, [this] { ExportaPdfComDialogo(); });
    acFechar = acao(icone("window-close", QStyle::SP_DialogCloseButton), QStringLiteral(u"Fechar"),
                    QStringLiteral(u"Fechar o visualizador"),
                    {QKeySequence(Qt::CTRL | Qt::Key_W), QKeySequence(Qt::CTRL | Qt::Key_Q)},
                    [this] { close(); });

    auto* barra = addToolBar(QStringLiteral(u"Páginas"));
    barra->setObjectName(QStringLiteral("barraPaginas"));
    barra->setMovable(false);
    barra->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    barra->addAction(acPrimeira);
    barra->addAction(acAnterior);
    // The page label sits between the backward and forward buttons.
    lblPagina = new QLabel(barra);
    lblPagina->setObjectName(QStringLiteral("lblPagina"));
    lblPagina->setContentsMargins(12, 0, 12, 0);
    barra->addWidget(lblPagina);
    barra->addAction(acProxima);
    barra->addAction(acUltima);
    barra->addSeparator();
    barra->addAction(acLocalizar);
    barra->addSeparator();
    barra->addAction(acImprimir);
    barra->addAction(acExportarPdf);
    barra->addSeparator();
    barra->addAction(acFechar);
}

void TFVisualizador::CriaBarraLocalizar() {
    pnlLocalizar = new QWidget(this);
    pnlLocalizar->setObjectName(QStringLiteral("pnlLocalizar"));
    auto* layout = new QHBoxLayout(pnlLocalizar);
    layout->setContentsMargins(6, 4, 6, 4);
    auto* rotulo = new QLabel(QStringLiteral(u"&Localizar:"), pnlLocalizar);
    txtLocalizar = new QLineEdit(pnlLocalizar);
    txtLocalizar->setObjectName(QStringLiteral("txtLocalizar"));
    txtLocalizar->setClearButtonEnabled(true);
    rotulo->setBuddy(txtLocalizar);
    auto* cmdProxima = new QPushButton(QStringLiteral(u"&Próxima"), pnlLocalizar);
    auto* cmdAnterior = new QPushButton(QStringLiteral(u"&Anterior"), pnlLocalizar);
    checkMaiusculas =
        new QCheckBox(QStringLiteral(u"&Diferenciar maiúsculas e minúsculas"), pnlLocalizar);
    auto* cmdFechar = new QToolButton(pnlLocalizar);
    cmdFechar->setIcon(style()->standardIcon(QStyle::SP_TitleBarCloseButton));
    cmdFechar->setToolTip(QStringLiteral(u"Fechar a busca (Esc)"));
    cmdFechar->setAutoRaise(true);
    layout->addWidget(rotulo);
    layout->addWidget(txtLocalizar, 1);
    layout->addWidget(cmdProxima);
    layout->addWidget(cmdAnterior);
    layout->addWidget(checkMaiusculas);
    layout->addWidget(cmdFechar);

    connect(txtLocalizar, &QLineEdit::returnPressed, this, [this] {
        // Shift+Enter searches backwards, plain Enter forwards.
        Localiza(txtLocalizar->text(), QGuiApplication::keyboardModifiers() & Qt::ShiftModifier);
    });
    // The marks are redrawn on each edit of the text and on each toggle of the case box.
    connect(txtLocalizar, &QLineEdit::textChanged, this, [this] { MarcaOcorrencias(); });
    connect(checkMaiusculas, &QCheckBox::toggled, this, [this] { MarcaOcorrencias(); });
    connect(cmdProxima, &QPushButton::clicked, this, [this] { Localiza(txtLocalizar->text()); });
    connect(cmdAnterior, &QPushButton::clicked, this,
            [this] { Localiza(txtLocalizar->text(), true); });
    connect(cmdFechar, &QToolButton::clicked, this, [this] { EscondeLocalizar(); });
    auto* esc = new QShortcut(QKeySequence(Qt::Key_Escape), pnlLocalizar);
    // Scoped to the find bar and its children, so Esc elsewhere in the window does nothing here.
    esc->setContext(Qt::WidgetWithChildrenShortcut);
    connect(esc, &QShortcut::activated, this, [this] { EscondeLocalizar(); });
    pnlLocalizar->hide();
}

void TFVisualizador::Abre(const std::string& arquivo) {
    // Read first: if reading throws, arquivo_ and the pages shown stay as they were.
    std::string bytes = LeArquivoRelatorio(arquivo);
    arquivo_ = NomeParaUsuario(arquivo);
    MostraPaginas(DividePaginas(bytes), QFileInfo(arquivo_).fileName());
}

void TFVisualizador::MostraPaginas(QList<TPagina> paginas, const QString& nome) {
    // Keeps at least one page, so TotalPaginas() is at least 1 and textos_[paginaAtual_] is always
    // valid.
    if (paginas.isEmpty())
        paginas.append(TPagina());
    paginas_ = std::move(paginas);
    textos_.clear();
    textos_.reserve(paginas_.size());
    for (const TPagina& p : paginas_)
        textos_.append(p.join(u'\n'));
    nome_ = nome;
    setWindowTitle(nome_.isEmpty() ? TituloVisualizador()
                                   : nome_ + QStringLiteral(" - ") + TituloVisualizador());
    // A new report always opens on its first page.
    paginaAtual_ = 0;
    AtualizaPagina();
}

void TFVisualizador::IrParaPagina(int pagina) {
    // Clamped to the report: with 5 pages, 0 goes to page 1 (index 0) and 99 to page 5 (index 4);
    // the same page returns early, keeping the scroll and the selection.
    int indice = std::clamp(pagina, 1, TotalPaginas()) - 1;
    if (indice == paginaAtual_)
        return;
    paginaAtual_ = indice;
    AtualizaPagina();
}

void TFVisualizador::AtualizaPagina() {
    // Replacing the text drops the selection; the cursor goes to the start and the view back to
    // the left edge.
    txtPagina->setPlainText(textos_[paginaAtual_]);
    txtPagina->moveCursor(QTextCursor::Start);
    txtPagina->horizontalScrollBar()->setValue(0);
    lblPagina->setText(QStringLiteral(u"Página %1 de %2").arg(PaginaAtual()).arg(TotalPaginas()));
    acPrimeira->setEnabled(paginaAtual_ > 0);
    acAnterior->setEnabled(paginaAtual_ > 0);
    acProxima->setEnabled(PaginaAtual() < TotalPaginas());
    acUltima->setEnabled(PaginaAtual() < TotalPaginas());
    // Marks are redone for each page, since the old ones belong to the replaced text.
    MarcaOcorrencias();
}

void TFVisualizador::MarcaOcorrencias() {
    QList<QTextEdit::ExtraSelection> marcas;
    // Marks show only while the find bar is visible; otherwise the empty list clears them.
    const QString texto = pnlLocalizar->isVisible() ? txtLocalizar->text() : QString();
    if (!texto.isEmpty()) {
        const auto caixa = checkMaiusculas->isChecked() ? Qt::CaseSensitive : Qt::CaseInsensitive;
        const QString& pagina = textos_[paginaAtual_];
        QTextCharFormat formato;
        formato.setBackground(QColor(255, 236, 139));
        for (qsizetype pos = pagina.indexOf(texto, 0, caixa); pos >= 0;
             pos = pagina.indexOf(texto, pos + texto.size(), caixa)) {
            QTextEdit::ExtraSelection marca;
            marca.cursor = QTextCursor(txtPagina->document());
            // Valid as a document position because each '\n' in the joined page counts as one
            // position between blocks.
            marca.cursor.setPosition(static_cast<int>(pos));
            marca.cursor.setPosition(static_cast<int>(pos + texto.size()), QTextCursor::KeepAnchor);
            marca.format = formato;
            marcas.append(marca);
        }
    }
    txtPagina->setExtraSelections(marcas);
}

bool TFVisualizador::Localiza(const QString& texto, bool paraTras) {
    const auto caixa = checkMaiusculas->isChecked() ? Qt::CaseSensitive : Qt::CaseInsensitive;
    const QTextCursor atual = txtPagina->textCursor();
    const auto achado = LocalizaNasPaginas(
        textos_, texto, paginaAtual_, paraTras ? atual.selectionStart() - 1 : atual.selectionEnd(),
        paraTras, caixa);
    if (!achado) {
        // An empty search text fails without a message.
        if (!texto.isEmpty())
            statusBar()->showMessage(QStringLiteral(u"Texto não encontrado: \"%1\"").arg(texto),
                                     5000);
        return false;
    }
    // The page found counts from 0 and IrParaPagina from 1; the page is loaded before the
    // selection is set, since loading resets the cursor.
    IrParaPagina(achado->Pagina + 1);
    QTextCursor selecao(txtPagina->document());
    selecao.setPosition(static_cast<int>(achado->Posicao));
    selecao.setPosition(static_cast<int>(achado->Posicao + texto.size()), QTextCursor::KeepAnchor);
    txtPagina->setTextCursor(selecao);
    txtPagina->ensureCursorVisible();
    if (achado->DeuVolta)
        statusBar()->showMessage(
            paraTras ? QStringLiteral(u"A busca chegou ao início e recomeçou do fim.")
                     : QStringLiteral(u"A busca chegou ao fim e recomeçou do início."),
            5000);
    else
        statusBar()->clearMessage();
    return true;
}

bool TFVisualizador::nativeEvent(const QByteArray& tipo, void* mensagem, qintptr* resultado) {
    // The search takes accented letters typed with the dead keys, as the import window does.
    return DescartaTeclaDeComposicao(mensagem, resultado) ||
           QMainWindow::nativeEvent(tipo, mensagem, resultado);
}

void TFVisualizador::MostraLocalizar() {
    pnlLocalizar->show();
    QString selecionado = txtPagina->textCursor().selectedText();
    // The selection is copied only when it stays within one line; selectedText marks block breaks
    // with the paragraph separator.
    if (!selecionado.isEmpty() && !selecionado.contains(QChar::ParagraphSeparator))
        txtLocalizar->setText(selecionado);
    // All selected, so typing replaces the old search text.
    txtLocalizar->selectAll();
    txtLocalizar->setFocus(Qt::ShortcutFocusReason);
    MarcaOcorrencias();
}

void TFVisualizador::EscondeLocalizar() {
    pnlLocalizar->hide();
    txtPagina->setFocus();
    // The bar is hidden by now, so this clears the marks.
    MarcaOcorrencias();
}

bool TFVisualizador::ExportaPdf(const QString& arquivo) {
    // The whole report is written, whatever page is showing.
    if (!ExportaRelatorioPdf(arquivo, nome_, paginas_, Colunas(), FonteDoRelatorio())) {
        TDialogos::Atual().Mensagem(
            this, QStringLiteral(u"Não foi possível gravar o PDF \"%1\".").arg(arquivo),
            TituloVisualizador(), TDialogos::Icone::Erro, TDialogos::Botoes::Ok);
        return false;
    }
    statusBar()->showMessage(QStringLiteral(u"Relatório exportado para \"%1\".").arg(arquivo),
                             10000);
    return true;
}

void TFVisualizador::ExportaPdfComDialogo() {
    // Suggests the report's folder and base name with .pdf, e.g. "/tmp/vendas.txt" gives
    // "/tmp/vendas.pdf"; before any report is opened, the relative "Relatorio.txt" puts it in the
    // current directory.
    QFileInfo origem(arquivo_.isEmpty() ? QStringLiteral("Relatorio.txt") : arquivo_);
    QString sugestao = origem.absoluteDir().filePath(origem.completeBaseName() + ".pdf");
    std::optional<QString> escolha =
        TDialogos::Atual().SalvaArquivo(this, QStringLiteral(u"Exportar o relatório para PDF"),
                                        sugestao, QStringLiteral(u"Documentos PDF (*.pdf)"));
    // Cancelled or left empty: nothing is written.
    if (!escolha || escolha->isEmpty())
        return;
    QString arquivo = *escolha;
    // The extension is checked regardless of case, so "x.PDF" is kept as typed.
    if (!arquivo.endsWith(QStringLiteral(".pdf"), Qt::CaseInsensitive))
        arquivo += QStringLiteral(".pdf");
    ExportaPdf(arquivo);
}

void TFVisualizador::Imprime() {
    QPrinter impressora(QPrinter::HighResolution);
    impressora.setDocName(nome_.isEmpty() ? TituloVisualizador() : nome_);
    // The dialog opens with every page as its range.
    impressora.setFromTo(1, TotalPaginas());
    if (!TDialogos::Atual().ConfiguraImpressao(this, QStringLiteral(u"Imprimir o relatório"),
                                               impressora, TotalPaginas()))
        return;
    // Both stay 0 unless the dialog chose a page range or the current page.
    int primeira = 0, ultima = 0;
    if (impressora.printRange() == QPrinter::PageRange) {
        primeira = impressora.fromPage();
        ultima = impressora.toPage();
    } else if (impressora.printRange() == QPrinter::CurrentPage) {
        // PaginaAtual counts from 1, like fromPage and toPage.
        primeira = ultima = PaginaAtual();
    }
    if (!ImprimeRelatorio(impressora, paginas_, Colunas(), FonteDoRelatorio(), primeira, ultima))
        TDialogos::Atual().Mensagem(this, QStringLiteral(u"Não foi possível imprimir o relatório."),
                                    TituloVisualizador(), TDialogos::Icone::Erro,
                                    TDialogos::Botoes::Ok);
    else
        statusBar()->showMessage(QStringLiteral(u"Relatório enviado para a impressora."), 5000);
}
