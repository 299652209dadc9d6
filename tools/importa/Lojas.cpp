#include "tools/importa/Lojas.h"

#include "import/ImportaOfertas.h"
#include "import/OfertaArquivo.h"
#include "platform/Caminho.h"
#include "platform/Console.h"
#include "platform/Erro.h"
#include "platform/Executavel.h"
#include "platform/LeituraArquivo.h"
#include "platform/PedidoParada.h"
#include "platform/Processos.h"
#include "platform/Windows1252.h"
#include "tools/importa/ImportaCaderno.h"
#include "tools/importa/JanelaConsole.h"
#include "tools/importa/LeituraJson.h"
#include "tools/importa/ResultadoLojas.h"
#include "tools/importa/ResumoImporta.h"

#include <algorithm>
#include <cstdio>
#include <deque>
#include <map>
#include <optional>
#include <ostream>
#include <sstream>
#include <thread>

namespace {

using Relogio = std::chrono::steady_clock;

// What a store's command wrote into one of its files; nothing when it cannot be read.
std::string Le(const std::string& arquivo) {
    try {
        return LerArquivoInteiro(arquivo);
    } catch (const EErro&) {
        return std::string();
    }
}

// The store a connection file stands for: its name without ".conf" (in any case); empty for
// any other file.
std::string NomeDaLoja(const std::string& arquivo) {
    const size_t n = arquivo.size();
    if (n <= 5 || arquivo[n - 5] != '.')
        return std::string();
    std::string extensao = arquivo.substr(n - 4);
    std::transform(extensao.begin(), extensao.end(), extensao.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return extensao == "conf" ? arquivo.substr(0, n - 5) : std::string();
}

class TRollout {
public:
    TRollout(const TOpcoesImporta& o, std::ostream& saida, std::ostream& erros, bool terminal)
        : o_(o), saida_(saida), erros_(erros), terminal_(terminal) {}

    int Executa();

private:
    void ListaLojas();
    std::vector<std::string> Argumentos(const TLoja& l) const;
    void Inicia(size_t i);
    void Recolhe(size_t i);
    // Gathers every store whose command has ended.
    void RecolheAsQueTerminaram();
    // The try is over: the store is tried again later (a 4, while tries are left and no stop
    // was asked for) or done.
    void Encerra(size_t i);
    // Ends the stores that ran past their time.
    void EncerraAtrasadas();
    // Starts the stores, watches them and gathers their ends until none is left to try.
    void Acompanha();
    // Ends every store still running at once and gathers its end.
    void EncerraTodas();
    void Progresso(bool fim);
    // Refused before any store was tried.
    int Recusa(const std::string& mensagem);

    const TOpcoesImporta& o_;
    std::ostream& saida_;
    std::ostream& erros_;
    bool terminal_;
    std::vector<TLoja> lojas_;
    std::optional<TPastaTemporaria> temporaria_; // the stores' output files, one pair a try
    std::string Base(size_t i) const {
        return JuntaCaminho(temporaria_->Caminho(),
                            std::to_string(i) + "-" + std::to_string(lojas_[i].Tentativas));
    }
    std::map<size_t, TFilho> rodando_;
    std::map<size_t, Relogio::time_point> inicios_;
    std::deque<size_t> fila_;
    bool parando_ = false;    // a stop was asked for: no store is tried again
    double limiteDaLoja_ = 0; // the seconds a store's try may take
    Relogio::time_point inicio_ = Relogio::now();
    size_t terminadas_ = 0;
    unsigned long long linhas_ = 0; // data lines the ended stores went through
    size_t largura_ = 0;            // of the progress line last drawn
    Relogio::time_point desenho_{}; // ... and when
};

int TRollout::Recusa(const std::string& mensagem) {
    Diz(erros_, mensagem);
    if (o_.Json)
        saida_ << "{\"arquivo\": " << TextoJson(CaminhoParaUtf8(o_.Arquivo))
               << ", \"lojas\": [], \"saida\": 1, \"erro\": " << TextoJson(ParaUtf8(mensagem))
               << "}\n";
    saida_ << std::flush;
    return SaidaRecusada;
}

void TRollout::ListaLojas() {
    // By name, for the table's order; each file once, however its folder was named.
    std::map<std::string, std::string> porNome;
    std::map<std::string, std::string> porArquivo;
    for (const std::string& pasta : o_.Lojas) {
        if (!ExistePasta(pasta))
            throw EErro("A pasta de lojas \"" + ArgumentoParaTexto(pasta) + "\" n\xE3o existe.");
        // Listed by the system's own calls, so that a store named with accents keeps its name
        // in the table, in its report's name and in the path its command is given.
        const auto arquivos = ArquivosDaPasta(pasta);
        if (!arquivos)
            throw EErro("N\xE3o foi poss\xEDvel ler a pasta de lojas \"" +
                        ArgumentoParaTexto(pasta) + "\".");
        for (const std::string& arquivo : *arquivos) {
            const std::string nome = NomeDaLoja(arquivo);
            if (nome.empty())
                continue;
            const std::string conf = JuntaCaminho(pasta, arquivo);
            if (!porArquivo.emplace(ChaveDeNome(CaminhoCompleto(conf)), conf).second)
                continue; // the same file through another spelling of its folder
            auto [onde, nova] = porNome.emplace(nome, conf);
            if (!nova)
                throw EErro("Duas lojas com o mesmo nome \"" + ArgumentoParaTexto(nome) +
                            "\": " + ArgumentoParaTexto(onde->second) + " e " +
                            ArgumentoParaTexto(conf) + ".");
        }
    }
    if (porNome.empty())
        throw EErro("Nenhum arquivo .conf nas pastas de lojas.");
    // Names that differ only in letter case are two stores, whose reports must not be one file
    // where the folder's file system (Windows', a share) does not tell letter case apart.
    std::map<std::string, int> relatorios;
    for (const auto& [nome, conf] : porNome) {
        TLoja l;
        l.Nome = nome;
        l.Conf = conf;
        std::string arquivo = nome;
        for (int n = 1; !relatorios.emplace(ChaveDeNome(arquivo + ".txt", false), n).second;)
            arquivo = nome + "-" + std::to_string(++n);
        l.Relatorio = JuntaCaminho(o_.Relatorios, arquivo + ".txt");
        l.Limite = limiteDaLoja_;
        lojas_.push_back(std::move(l));
    }
}

std::vector<std::string> TRollout::Argumentos(const TLoja& l) const {
    std::vector<std::string> a = {"--nome",
                                  o_.NomeArgumento,
                                  "--inicio",
                                  o_.InicioArgumento,
                                  "--fim",
                                  o_.FimArgumento,
                                  "--conf",
                                  l.Conf,
                                  "--relatorio",
                                  l.Relatorio,
                                  "--json",
                                  "--tempo-limite",
                                  std::to_string(o_.TempoLimite)};
    if (!o_.Promocao)
        a.push_back("--sem-preco-promocional");
    if (o_.Verificar)
        a.push_back("--verificar");
    else if (o_.ImportarDeNovo)
        a.push_back("--importar-de-novo");
    if (o_.LinhaALinha)
        a.push_back("--linha-a-linha");
    a.push_back("--");
    a.push_back(o_.Arquivo);
    return a;
}

void TRollout::Inicia(size_t i) {
    TLoja& l = lojas_[i];
    ++l.Tentativas;
    l.Fim = TFimDaLoja{};
    l.Json.clear();
    l.Resumo.reset();
    l.Segundos = 0;
    const std::string base = Base(i);
    try {
        rodando_.emplace(i, TFilho::Inicia(CaminhoDoExecutavel(), Argumentos(l), base + ".saida",
                                           base + ".erros"));
        inicios_[i] = Relogio::now();
        l.Fim.Comeco = TFimDaLoja::Inicio::Iniciou;
    } catch (const EErro& e) {
        // Its program could not be started: nothing was written, so it is tried again.
        l.Fim.Comeco = TFimDaLoja::Inicio::NaoIniciou;
        l.Erros = e.Message();
        Encerra(i);
    }
}

void TRollout::Recolhe(size_t i) {
    TLoja& l = lojas_[i];
    TFilho& filho = rodando_.at(i);
    l.Fim.Codigo = *filho.Terminou();
    l.Uso = filho.Uso();
    l.Segundos = std::chrono::duration<double>(Relogio::now() - inicios_[i]).count();
    rodando_.erase(i);
    const std::string base = Base(i);
    l.Json = Le(base + ".saida");
    l.Erros = Le(base + ".erros");
    l.Resumo = LeObjetoJson(l.Json);
    l.Fim.Resposta = RespostaDoResumo(l.Resumo);
    if (DesfechoDaLoja(l.Fim).Motivo != TMotivo::Resposta) {
        // Nothing a summary says is believed when it does not tell how the store ended.
        l.Resumo.reset();
        l.Json.clear();
    }
    while (!l.Json.empty() && (l.Json.back() == '\n' || l.Json.back() == '\r'))
        l.Json.pop_back();
    Encerra(i);
}

void TRollout::Encerra(size_t i) {
    TLoja& l = lojas_[i];
    const bool deNovo = Desfecho(l) == SaidaInacessivel && l.Tentativas < o_.Tentativas &&
                        l.Fim.Pedido == TFimDaLoja::PorNos::Nada && !parando_;
    if (deNovo) {
        // After the others, and after a pause that grows with each try.
        l.NaoAntes = Relogio::now() + PausaEntreTentativas * l.Tentativas;
        fila_.push_back(i);
    } else {
        ++terminadas_;
        linhas_ += static_cast<unsigned long long>(std::max(0LL, l.Numero("processadas")));
    }
    if (terminal_) {
        Progresso(true);
        std::string linha = "loja " + ArgumentoParaTexto(l.Nome) + ": " +
                            Resultado(l, o_.Verificar) + " (" + Decimal(l.Segundos, 1) + " s)";
        if (deNovo)
            linha += ", nova tentativa em " +
                     std::to_string((PausaEntreTentativas * l.Tentativas).count()) + " s";
        erros_ << TextoParaConsole(linha) << '\n' << std::flush;
    }
}

void TRollout::EncerraAtrasadas() {
    const auto agora = Relogio::now();
    for (auto& [i, filho] : rodando_) {
        TLoja& l = lojas_[i];
        if (l.Fim.Pedido == TFimDaLoja::PorNos::Nada &&
            std::chrono::duration<double>(agora - inicios_[i]).count() > l.Limite) {
            l.Fim.Pedido = TFimDaLoja::PorNos::TempoEsgotado;
            filho.Mata();
        }
    }
}

void TRollout::Progresso(bool apaga) {
    if (!terminal_)
        return;
    if (apaga) {
        if (largura_)
            erros_ << '\r' << std::string(largura_, ' ') << '\r' << std::flush;
        largura_ = 0;
        return;
    }
    const auto agora = Relogio::now();
    if (agora - desenho_ < std::chrono::milliseconds(100))
        return; // at most ten times a second
    desenho_ = agora;
    const double segundos = std::chrono::duration<double>(agora - inicio_).count();
    const std::string linha =
        std::to_string(terminadas_) + " de " + std::to_string(lojas_.size()) + " lojas, " +
        std::to_string(rodando_.size()) + " em andamento, " +
        Decimal(segundos > 0 ? static_cast<double>(linhas_) / segundos : 0, 0) + " linhas/s";
    erros_ << '\r' << linha;
    if (linha.size() < largura_)
        erros_ << std::string(largura_ - linha.size(), ' ');
    erros_ << std::flush;
    largura_ = linha.size();
}

void TRollout::Acompanha() {
    TPedidoParada parada(TPedidoParada::SegundoPedido::Conta);
    bool matou = false;
    while (!fila_.empty() || !rodando_.empty()) {
        const int pedidos = parada.Pedidos();
        if (pedidos >= 1 && !parando_) {
            parando_ = true;
            for (auto& [i, filho] : rodando_) {
                if (lojas_[i].Fim.Pedido == TFimDaLoja::PorNos::Nada)
                    lojas_[i].Fim.Pedido = TFimDaLoja::PorNos::Parada;
                filho.PedeParada();
            }
            // Nothing else starts: the stores not yet tried stay as they were, and a retry
            // not yet due keeps its last answer.
            for (size_t i : fila_)
                if (!lojas_[i].Tentada())
                    ++terminadas_;
            fila_.clear();
        }
        if (pedidos >= 2 && !matou) {
            matou = true;
            for (auto& [i, filho] : rodando_) {
                if (lojas_[i].Fim.Pedido != TFimDaLoja::PorNos::TempoEsgotado)
                    lojas_[i].Fim.Pedido = TFimDaLoja::PorNos::Morta;
                filho.Mata();
            }
        }
        EncerraAtrasadas();
        // Those due, taken off the queue first: one that cannot start goes back on it.
        const auto agora = Relogio::now();
        std::vector<size_t> vez;
        for (auto f = fila_.begin(); f != fila_.end() && rodando_.size() + vez.size() <
                                                             static_cast<size_t>(o_.Simultaneas);) {
            if (lojas_[*f].NaoAntes <= agora) {
                vez.push_back(*f);
                f = fila_.erase(f);
            } else {
                ++f;
            }
        }
        for (size_t i : vez)
            Inicia(i);
        RecolheAsQueTerminaram();
        Progresso(false);
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    Progresso(true);
}

void TRollout::RecolheAsQueTerminaram() {
    std::vector<size_t> fim;
    for (auto& [i, filho] : rodando_)
        if (filho.Terminou())
            fim.push_back(i);
    for (size_t i : fim)
        Recolhe(i);
}

void TRollout::EncerraTodas() {
    for (auto& [i, filho] : rodando_) {
        lojas_[i].Fim.Pedido = TFimDaLoja::PorNos::Morta;
        filho.Mata();
    }
    while (!rodando_.empty()) {
        RecolheAsQueTerminaram();
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    fila_.clear();
}

int TRollout::Executa() {
    // What every store would refuse is refused once, before any store is tried.
    try {
        TJanelaConsole janela(o_, erros_, false);
        if (ExisteArquivo(o_.Arquivo))
            CarregaLinhas(o_.Arquivo, janela.Linhas);
        if (!EntradasDaImportacao(janela))
            return Recusa(janela.UltimaMensagem());
        limiteDaLoja_ = LimiteDaLoja(o_.TempoLimite, janela.Linhas.size() - 1); // not empty here
        ListaLojas();
        if (!CriaPastas(o_.Relatorios))
            throw EErro("N\xE3o foi poss\xEDvel criar a pasta dos relat\xF3rios \"" +
                        ArgumentoParaTexto(o_.Relatorios) + "\".");
        if (!AceitaArquivoNovo(o_.Relatorios))
            throw EErro(NaoGravaNaPasta("dos relat\xF3rios", o_.Relatorios));
        temporaria_.emplace("importa-caderno-");
    } catch (const EAbort&) {
        return Recusa(""); // told already; the summary still says so
    } catch (const EErro& e) {
        return Recusa(e.Message());
    } catch (const std::exception& e) {
        return Recusa(std::string("Erro inesperado: ") + e.what());
    }

    for (size_t i = 0; i < lojas_.size(); ++i)
        fila_.push_back(i);
    try {
        Acompanha();
    } catch (const std::exception& e) {
        // Whatever went wrong here, the stores still running are ended, each told as ended by
        // us, and the table is printed all the same.
        Progresso(true);
        Diz(erros_, std::string("Erro inesperado: ") + e.what());
        EncerraTodas();
    }
    temporaria_.reset();

    const int codigo = CodigoDasLojas(lojas_);
    if (o_.Json)
        saida_ << JsonDasLojas(o_, lojas_, codigo);
    else
        saida_ << TextoParaConsole(TabelaDasLojas(lojas_, o_.Verificar));
    saida_ << std::flush;
    if (!saida_) {
        Diz(erros_, "N\xE3o foi poss\xEDvel escrever na sa\xED"
                    "da padr\xE3o.");
        return SaidaFalhou;
    }
    return codigo;
}

} // namespace

int ImportaLojas(const TOpcoesImporta& opcoes, std::ostream& saida, std::ostream& erros,
                 bool terminal) {
    return TRollout(opcoes, saida, erros, terminal).Executa();
}
