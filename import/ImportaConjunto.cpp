// The texts of the core spell their non-ASCII characters as the \x escapes of their
// Windows-1252 bytes, so that they are the same bytes whatever the compiler's narrow encoding.
#include "import/ImportaConjunto.h"

#include "db/MyConnection.h"
#include "db/MyQuery.h"
#include "import/ComandosConjunto.h"
#include "import/ImportWindow.h"
#include "import/LinhaOferta.h"
#include "import/PassosImportacao.h"
#include "import/Preco.h"
#include "import/RelatorioAusentes.h"
#include "report/ClassImpressao.h"

#include <algorithm>
#include <memory>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

namespace {

using Etapa = TAndamentoImportacao::Etapa;
using Intervalo = std::pair<size_t, size_t>; // [first, last) of a list

// One distinct barcode of the file, as the lookups see it.
struct TCodigo {
    std::string Barras13; // normalised, as the lines hold it
    std::string Aspas;    // made safe to quote
    std::optional<std::string> ProdutoId;
    bool Pendente = true; // produto found nothing yet; barras still to ask
};

// One product found, over the lines that name it, in the order of its first line.
struct TProduto {
    std::string Id;
    std::string IdAspas;
    std::string PrimeiroPreco;
    std::string UltimoPreco;
    int Linhas = 0;
};

// A barcode of digits only is, under the collations stores use, equal to no other text of
// digits only: a set lookup's rows for it hold its very bytes, or it with trailing blanks (then
// the exact statement decides). A row that holds none of a list's barcodes either was taken
// by the column's collation alone, and the whole list goes to the exact statement.
bool SoDigitos(std::string_view texto) {
    return !texto.empty() &&
           std::all_of(texto.begin(), texto.end(), [](char c) { return c >= '0' && c <= '9'; });
}

std::string_view SemBrancosAFinal(std::string_view texto) {
    while (!texto.empty() && texto.back() == ' ')
        texto.remove_suffix(1);
    return texto;
}

class TConjunto {
public:
    TConjunto(ImportWindow& janela, TContextoImportacao& ctx, std::optional<long long> existente,
              TResultadoConjunto& resultado)
        : janela_(janela), ctx_(ctx), existente_(existente), resultado_(resultado) {}

    void Executa();

private:
    void LeLinhas();
    void LeLimite();
    bool BuscaProdutos();
    bool Busca(bool emProduto);
    void BuscaLote(bool emProduto, const std::vector<size_t>& lote);
    void BuscaExata(bool emProduto, TCodigo& codigo);
    void Resolvido(TCodigo& codigo);
    void Avanca();
    void Relata();
    void AgrupaProdutos();
    void LeLigacoes();
    bool Grava();
    bool JaCompleto();
    long long Conta();
    void Atualizacoes();
    bool Parou();
    bool Envia();
    void Para();

    // Cuts n items, custo(i) long each, into lists whose statements stay within the limit.
    template <typename Custo> std::vector<Intervalo> Lotes(size_t n, Custo custo) const {
        std::vector<Intervalo> lotes;
        size_t inicio = 0, tamanho = ComandosConjunto::TamanhoFixo;
        for (size_t i = 0; i < n; ++i) {
            const size_t c = custo(i) + ComandosConjunto::TamanhoPorItem;
            if (i > inicio && tamanho + c > limite_) {
                lotes.emplace_back(inicio, i);
                inicio = i;
                tamanho = ComandosConjunto::TamanhoFixo;
            }
            tamanho += c;
        }
        if (inicio < n)
            lotes.emplace_back(inicio, n);
        return lotes;
    }

    ImportWindow& janela_;
    TContextoImportacao& ctx_;
    std::optional<long long> existente_;
    TResultadoConjunto& resultado_;

    size_t limite_ = 0; // the longest statement the run builds
    std::string sql_;
    std::string id_;   // the booklet's key as the statements write it
    std::string loja_; // the store code made safe to quote

    std::vector<TLinhaOferta> linhas_; // data lines 1 .. n - 1
    std::vector<size_t> codigoDaLinha_;
    std::vector<TCodigo> codigos_;
    size_t resolvidos_ = 0; // barcodes whose lookup is over
    size_t progresso_ = 0;

    std::vector<TProduto> produtos_;
    std::vector<ComandosConjunto::TAtualizacao> atualizacoes_; // every product, its last price
    bool comPreco_ = false;
    std::string inicio_, fim_;                // the promotion's dates as the statements write them
    std::unordered_set<std::string> ligados_; // products the key had links for
    std::unique_ptr<TImpres> relatorio_;
    int naoEncontrados_ = 0;
};

void TConjunto::LeLinhas() {
    TMyConnection& conexao = ctx_.QTemp.Connection();
    const size_t n = janela_.Linhas.size();
    linhas_.resize(n > 0 ? n - 1 : 0);
    codigoDaLinha_.resize(linhas_.size());
    std::unordered_map<std::string, size_t> indice;
    for (size_t i = 1; i < n; ++i) {
        ctx_.Andamento.Linha = i;
        TLinhaOferta& oferta = linhas_[i - 1];
        try {
            LerLinhaOferta(janela_.Linhas[i], ctx_.Formato, oferta);
        } catch (const EErro& e) {
            throw EPrecoInvalido(e.Message(), i);
        }
        std::string barras = NormalizaBarras(oferta.Barras);
        auto [pos, novo] = indice.try_emplace(barras, codigos_.size());
        if (novo) {
            TCodigo codigo;
            codigo.Aspas = PassosImportacao::Aspas(conexao, barras);
            codigo.Barras13 = std::move(barras);
            codigos_.push_back(std::move(codigo));
        }
        codigoDaLinha_[i - 1] = pos->second;
    }
    ctx_.Andamento.Linha = 0;
}

void TConjunto::LeLimite() {
    ctx_.QTemp.SetSQL(ComandosConjunto::TamanhoMaximoPacote);
    ctx_.QTemp.Open();
    const long long pacote = ctx_.QTemp.IsEmpty() ? 0 : ctx_.QTemp.Fields(0).AsInteger();
    // Below the packet by a margin for the protocol; no statement larger than 64 MiB however
    // large the server allows, to keep the run's memory in bounds.
    constexpr long long teto = 64ll << 20;
    const long long margem = std::min<long long>(pacote / 2, 1024);
    limite_ = static_cast<size_t>(std::clamp(pacote - margem, 1ll, teto));
    ctx_.QTemp.Close();
}

// The window's run asks produto by S3 and, when it finds nothing, barras by S4, taking the
// first row either returns. Here both go by sets of barcodes; a barcode with more than one
// row, or one the set's rows cannot be told apart for, goes through the window's own
// statement alone, so that the row taken is the one the window's run takes.
bool TConjunto::BuscaProdutos() {
    return Busca(true) && Busca(false);
}

bool TConjunto::Busca(bool emProduto) {
    std::vector<size_t> porConjunto;
    for (size_t c = 0; c < codigos_.size(); ++c) {
        TCodigo& codigo = codigos_[c];
        if (!codigo.Pendente)
            continue;
        if (SoDigitos(codigo.Barras13)) {
            porConjunto.push_back(c);
            continue;
        }
        BuscaExata(emProduto, codigo);
        if (codigo.ProdutoId || !emProduto)
            Resolvido(codigo);
    }
    Avanca();
    for (auto [a, b] : Lotes(porConjunto.size(),
                             [&](size_t i) { return codigos_[porConjunto[i]].Aspas.size(); })) {
        BuscaLote(emProduto, {porConjunto.begin() + a, porConjunto.begin() + b});
        if (Parou())
            return false;
    }
    return true;
}

void TConjunto::BuscaLote(bool emProduto, const std::vector<size_t>& lote) {
    std::unordered_map<std::string_view, size_t> porBarras;
    std::vector<std::string> barras;
    for (size_t c : lote) {
        porBarras.emplace(codigos_[c].Barras13, c);
        barras.push_back(codigos_[c].Aspas);
    }
    if (emProduto)
        ComandosConjunto::BuscaProdutos(sql_, barras);
    else
        ComandosConjunto::BuscaBarras(sql_, barras);
    TMyQuery& prod = ctx_.QProd;
    prod.SetSQL(sql_);
    prod.Open();
    std::unordered_map<size_t, std::vector<std::string>> achados;
    std::unordered_set<size_t> exatos; // barcodes whose rows only the exact statement sorts out
    bool todosExatos = false;
    for (; !prod.Eof(); prod.Next()) {
        const std::string_view b = prod.Fields(0).AsStringView();
        if (auto p = porBarras.find(b); p != porBarras.end()) {
            achados[p->second].emplace_back(prod.Fields(1).AsStringView());
        } else if (auto q = porBarras.find(SemBrancosAFinal(b)); q != porBarras.end()) {
            exatos.insert(q->second);
        } else {
            todosExatos = true; // a row equal to some barcode by the column's collation alone
        }
    }
    prod.Close();
    for (size_t c : lote) {
        TCodigo& codigo = codigos_[c];
        auto p = achados.find(c);
        const size_t linhas = p == achados.end() ? 0 : p->second.size();
        if (todosExatos || exatos.count(c) || linhas > 1)
            BuscaExata(emProduto, codigo);
        else if (linhas == 1)
            codigo.ProdutoId = std::move(p->second.front());
        if (codigo.ProdutoId || !emProduto)
            Resolvido(codigo);
    }
    Avanca();
}

void TConjunto::BuscaExata(bool emProduto, TCodigo& codigo) {
    if (emProduto)
        ComandosImportacao::BuscaProduto(sql_, codigo.Aspas);
    else
        ComandosImportacao::BuscaBarras(sql_, codigo.Aspas);
    TMyQuery& prod = ctx_.QProd;
    prod.SetSQL(sql_);
    prod.Open();
    if (!prod.IsEmpty())
        codigo.ProdutoId = prod.FieldByName("produto_id").AsString();
    prod.Close();
}

void TConjunto::Resolvido(TCodigo& codigo) {
    codigo.Pendente = false;
    ++resolvidos_;
}

// The gauge goes from 0 to the count of data lines as the barcodes are looked up.
void TConjunto::Avanca() {
    const size_t alvo = codigos_.empty() ? 0 : linhas_.size() * resolvidos_ / codigos_.size();
    for (; progresso_ < alvo; ++progresso_)
        janela_.AvancaProgresso();
}

// The lines whose product was not found, in file order, and the counts.
void TConjunto::Relata() {
    relatorio_ = PassosImportacao::NovoRelatorio(ctx_);
    std::string texto;
    int encontrados = 0;
    for (size_t i = 0; i < linhas_.size(); ++i) {
        const TLinhaOferta& oferta = linhas_[i];
        if (codigos_[codigoDaLinha_[i]].ProdutoId) {
            ++encontrados;
            continue;
        }
        RelatorioAusentes::LinhaProduto(texto, oferta.Barras, oferta.Descricao,
                                        PrecoParaRelatorio(oferta.Preco, ctx_.Formato));
        relatorio_->AddLinha(texto, 3, -1);
        ++naoEncontrados_;
    }
    ctx_.Andamento.Encontrados = encontrados;
    ctx_.Andamento.NaoEncontrados = naoEncontrados_;
}

void TConjunto::AgrupaProdutos() {
    TMyConnection& conexao = ctx_.QTemp.Connection();
    std::unordered_map<std::string, size_t> indice;
    for (size_t i = 0; i < linhas_.size(); ++i) {
        const auto& id = codigos_[codigoDaLinha_[i]].ProdutoId;
        if (!id)
            continue;
        auto [pos, novo] = indice.try_emplace(*id, produtos_.size());
        std::string preco = PrecoParaSQL(linhas_[i].Preco);
        if (novo) {
            produtos_.push_back({*id, PassosImportacao::Aspas(conexao, *id), preco, preco, 0});
        }
        TProduto& p = produtos_[pos->second];
        p.UltimoPreco = std::move(preco);
        ++p.Linhas;
    }
}

void TConjunto::LeLigacoes() {
    ComandosConjunto::LigacoesDoCaderno(sql_, id_);
    TMyQuery& temp = ctx_.QTemp;
    temp.SetSQL(sql_);
    temp.Open();
    for (; !temp.Eof(); temp.Next())
        ligados_.insert(temp.Fields(0).AsString());
    temp.Close();
}

bool TConjunto::Parou() {
    janela_.ProcessaMensagens();
    return janela_.Parar == "S";
}

void TConjunto::Para() {
    ctx_.Andamento.Atual = Etapa::Parada;
    PassosImportacao::Restaura(janela_); // the report is abandoned unsaved, and nothing is said
}

// Executes sql_ on QTemp; false when a stop was asked for after it.
bool TConjunto::Envia() {
    ctx_.QTemp.SetSQL(sql_);
    ctx_.QTemp.Execute();
    resultado_.Alterou = true;
    return !Parou();
}

// The links and the product updates. The window's run, line by line, inserts a product's link
// at its first line with that line's price and revives it (apagado "N", restamped) at every
// later line; a link the key had already is revived at every line; each line updates the
// product, so the last line's price stays. The same rows, by sets.
bool TConjunto::Grava() {
    std::vector<ComandosConjunto::TNovaLigacao> novas;
    std::vector<std::string_view> revividas;
    for (const auto& p : produtos_) {
        const bool ligado = ligados_.count(p.Id) > 0;
        if (!ligado)
            novas.push_back({p.IdAspas, p.PrimeiroPreco});
        if (ligado || p.Linhas > 1)
            revividas.push_back(p.Id);
    }
    const auto tamanhoNova = [&](size_t i) {
        return id_.size() + novas[i].ProdutoIdAspas.size() + loja_.size() + novas[i].Preco.size();
    };
    for (auto [a, b] : Lotes(novas.size(), tamanhoNova)) {
        ComandosConjunto::InsereLigacoes(sql_, id_, std::span(novas).subspan(a, b - a), loja_);
        if (!Envia())
            return false;
    }
    resultado_.LigacoesInseridas = static_cast<int>(novas.size());
    for (auto [a, b] : Lotes(revividas.size(), [&](size_t i) { return revividas[i].size(); })) {
        ComandosConjunto::ReativaLigacoes(sql_, loja_, id_, std::span(revividas).subspan(a, b - a));
        if (!Envia())
            return false;
    }
    const auto& atualizacoes = atualizacoes_;
    const auto tamanhoAtualizacao = [&](size_t i) {
        return 2 * atualizacoes[i].ProdutoId.size() + atualizacoes[i].Preco.size();
    };
    for (auto [a, b] : Lotes(atualizacoes.size(), tamanhoAtualizacao)) {
        ComandosConjunto::AtualizaProdutos(sql_, inicio_, fim_, comPreco_,
                                           std::span(atualizacoes).subspan(a, b - a), loja_);
        if (!Envia())
            return false;
    }
    return true;
}

// The products' updates, as the whole run writes them. The check box and the dates are read
// once, when the writes begin.
void TConjunto::Atualizacoes() {
    for (const auto& p : produtos_)
        atualizacoes_.push_back({p.Id, p.UltimoPreco});
    comPreco_ = janela_.PromocaoMarcada();
    inicio_ = janela_.DataInicio().ParaAAAAMMDD();
    fim_ = janela_.DataFim().ParaAAAAMMDD();
}

// The first row's count of the query in sql_.
long long TConjunto::Conta() {
    TMyQuery& temp = ctx_.QTemp;
    temp.SetSQL(sql_);
    temp.Open();
    const long long n = temp.IsEmpty() ? 0 : temp.Fields(0).AsInteger();
    temp.Close();
    return n;
}

// An earlier booklet that has a link for every product found is complete only when its links
// and products already hold what the run would write: a run stopped after its last new link
// may still owe product updates.
bool TConjunto::JaCompleto() {
    std::vector<std::string_view> ids;
    for (const auto& p : produtos_)
        ids.push_back(p.Id);
    for (auto [a, b] : Lotes(ids.size(), [&](size_t i) { return ids[i].size(); })) {
        ComandosConjunto::ContaLigacoesDiferentes(sql_, loja_, id_,
                                                  std::span(ids).subspan(a, b - a));
        if (Conta() > 0)
            return false;
    }
    const auto tamanho = [&](size_t i) {
        return 2 * atualizacoes_[i].ProdutoId.size() + atualizacoes_[i].Preco.size();
    };
    for (auto [a, b] : Lotes(atualizacoes_.size(), tamanho)) {
        ComandosConjunto::ContaProdutosDiferentes(
            sql_, inicio_, fim_, comPreco_, std::span(atualizacoes_).subspan(a, b - a), loja_);
        if (Conta() > 0)
            return false;
    }
    return true;
}

void TConjunto::Executa() {
    ctx_.Andamento = {};
    resultado_ = {};
    if (!PassosImportacao::Precondicoes(janela_, ctx_))
        return;
    PassosImportacao::Inicia(janela_);
    LeLinhas();

    ctx_.Andamento.Atual = Etapa::Linhas;
    LeLimite();
    if (!BuscaProdutos())
        return Para();
    Relata();
    AgrupaProdutos();

    std::string mensagem;
    if (existente_) {
        id_ = std::to_string(*existente_);
        PassosImportacao::Aspas(ctx_.QTemp.Connection(), ctx_.CodLoja, loja_);
        LeLigacoes();
        if (!ctx_.SoVerificar)
            ctx_.Andamento.CadOfertasId = *existente_;
    } else if (!ctx_.SoVerificar) {
        if (Parou())
            return Para(); // nothing written
        ctx_.Andamento.Atual = Etapa::CadOferta;
        id_ = PassosImportacao::GravaCadOferta(janela_, ctx_, loja_);
        resultado_.Alterou = true;
        if (Parou())
            return Para();
        LeLigacoes();
    }
    for (const auto& p : produtos_)
        resultado_.LigacoesFaltando += ligados_.count(p.Id) ? 0 : 1;
    ctx_.Andamento.Atual = Etapa::Linhas;
    Atualizacoes();
    if (ctx_.SoVerificar) {
        resultado_.LigacoesInseridas = resultado_.LigacoesFaltando; // would be
    } else if (existente_ && resultado_.LigacoesFaltando == 0 && JaCompleto()) {
        mensagem = "O caderno " + id_ +
                   " j\xE1 tem todos os produtos encontrados: nada foi "
                   "gravado.";
    } else if (!Grava()) {
        return Para();
    }
    PassosImportacao::Conclui(janela_, ctx_, relatorio_, naoEncontrados_, mensagem);
}

} // namespace

void ImportaOfertasConjunto(ImportWindow& janela, TContextoImportacao& ctx,
                            std::optional<long long> cadOfertaExistente,
                            TResultadoConjunto& resultado) {
    TConjunto(janela, ctx, cadOfertaExistente, resultado).Executa();
}
