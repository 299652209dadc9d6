/*
 * Turns the command line of the booklet import into a TOpcoesImporta, and refuses a bad one by
 * throwing an EErro whose message points to --help. LeOpcoesImporta walks the arguments once. Each
 * option's value goes through Valor and one of its checks (NaoVazio, Arquivo, Inteiro), and each
 * date goes through LeData, which tries its patterns with PeloPadrao. After the walk it checks
 * what must be present and which options exclude each other. PedeJson reads the arguments on its
 * own, so a caller can choose the answer's form before LeOpcoesImporta has a chance to throw.
 */
#include "tools/importa/OpcoesImporta.h"

#include "platform/Console.h"
#include "platform/Erro.h"

#include <cctype>

namespace {

// Every refusal passes through here, so every usage message ends with the pointer to the help.
// Being [[noreturn]] lets LeData end on a call to it without a return statement.
[[noreturn]] void Uso(const std::string& mensagem) {
    throw EErro(mensagem + "\nUse --help para ver as opções.");
}

// Reads a number of digits of the text from the position on: at least minimo, at most maximo.
bool Numero(std::string_view texto, size_t& pos, size_t minimo, size_t maximo, int& valor) {
    size_t lidos = 0;
    valor = 0;
    // Stops at the end of the text, at the first non-digit or after maximo digits. pos is left
    // after the last digit read even when the result is false: with minimo 2, "7/" reads one digit
    // and fails with pos at 1.
    while (pos < texto.size() && lidos < maximo &&
           std::isdigit(static_cast<unsigned char>(texto[pos]))) {
        valor = valor * 10 + (texto[pos++] - '0');
        ++lidos;
    }
    // This is how a field's letter count works in PeloPadrao: "d" passes minimo 1 and accepts one
    // or two digits, while "dd" passes 2 and demands exactly two.
    return lidos >= minimo;
}

// The text read with a pattern of d, dd, M, MM, yy and yyyy and literal separators.
bool PeloPadrao(std::string_view texto, std::string_view padrao, TData& data) {
    size_t pos = 0;
    int campos = 0;
    // Splits the pattern into runs of one repeated character: "dd/MM/yyyy" gives dd, /, MM, / and
    // yyyy, each handled once.
    for (size_t i = 0; i < padrao.size();) {
        const char c = padrao[i];
        size_t n = 1;
        while (i + n < padrao.size() && padrao[i + n] == c)
            ++n;
        i += n;
        int ano = 0;
        bool lido = true;
        // Only runs of one or two d or M letters are fields. A run of three or more falls to the
        // literal branch below.
        if (c == 'd' && n <= 2) {
            lido = Numero(texto, pos, n, 2, data.Dia);
        } else if (c == 'M' && n <= 2) {
            lido = Numero(texto, pos, n, 2, data.Mes);
        } else if (c == 'y' && (n == 2 || n == 4)) {
            lido = Numero(texto, pos, n, n, ano);
            data.Ano = n == 2 ? 2000 + ano : ano;
        } else {
            // Any other run, separators included, must appear in the text character for character.
            // The continue skips the field count, since a literal is no field.
            for (size_t k = 0; k < n; ++k, ++pos)
                if (pos >= texto.size() || texto[pos] != c)
                    return false;
            continue;
        }
        if (!lido)
            return false;
        ++campos;
    }
    // Trailing text fails, and so does any pattern that did not read exactly three fields.
    return pos == texto.size() && campos == 3;
}

// Takes the value of an option given as "--opcao valor" or "--opcao=valor".
std::string Valor(const std::vector<std::string>& args, size_t& i, std::string_view opcao) {
    const std::string& atual = args[i];
    // "--nome=x" gives "x". "--nome=" gives an empty value, which only the NaoVazio path refuses.
    // Only the option's length is used, so this relies on Eh having already matched the prefix.
    if (atual.size() > opcao.size() && atual[opcao.size()] == '=')
        return atual.substr(opcao.size() + 1);
    // In the spaced form the value is the next argument, even one that starts with a dash. i is
    // moved onto it so the caller's loop does not take it again as an option or as the file.
    if (i + 1 >= args.size())
        Uso("Falta o valor de " + std::string(opcao) + ".");
    return args[++i];
}

// A value that must not be empty: an unset variable in a script would otherwise fall back to a
// default (another store's connection.conf, the current folder).
std::string NaoVazio(const std::vector<std::string>& args, size_t& i, std::string_view opcao) {
    std::string valor = Valor(args, i, opcao);
    // "--conf=" and "--conf ''" both arrive here empty.
    if (valor.empty())
        Uso("O valor de " + std::string(opcao) + " est\xE1 vazio.");
    return valor;
}

// A path that names a file, not a folder: one ending in a separator names none.
std::string Arquivo(const std::vector<std::string>& args, size_t& i, std::string_view opcao) {
    std::string valor = NaoVazio(args, i, opcao);
#if defined(_WIN32)
    // valor is non-empty here, so back() is defined. On Windows both slashes end a folder;
    // elsewhere only '/', so "x\\" counts as a file name there.
    const bool pasta = valor.back() == '/' || valor.back() == '\\';
#else
    const bool pasta = valor.back() == '/';
#endif
    if (pasta)
        Uso("O valor de " + std::string(opcao) + " \"" + ArgumentoParaTexto(valor) +
            "\" n\xE3o \xE9 um arquivo.");
    return valor;
}

// A whole number from minimo to maximo.
int Inteiro(const std::vector<std::string>& args, size_t& i, std::string_view opcao, int minimo,
            int maximo) {
    const std::string valor = Valor(args, i, opcao);
    int n = 0;
    size_t pos = 0;
    // A sign, a space or a decimal point stops the digit read, and pos != valor.size() then
    // catches the rest: "8x" fails. Leading zeros pass, so "008" is 8. With the range 1 to 256,
    // "300" is refused.
    if (valor.empty() || valor.size() > 6 || !Numero(valor, pos, 1, 6, n) || pos != valor.size() ||
        n < minimo || n > maximo)
        Uso("O valor de " + std::string(opcao) + " \"" + ArgumentoParaTexto(valor) +
            "\" n\xE3o \xE9 um n\xFAmero de " + std::to_string(minimo) + " a " +
            std::to_string(maximo) + ".");
    return n;
}

bool Eh(const std::string& arg, std::string_view opcao) {
    // The option must stand alone or be followed by '=', so "--relatorios" never matches
    // "--relatorio". The order of the else-if tests in LeOpcoesImporta therefore does not matter.
    return arg.compare(0, opcao.size(), opcao) == 0 &&
           (arg.size() == opcao.size() || arg[opcao.size()] == '=');
}

} // namespace

// A date pattern as a Brazilian reads it: dd/mm/aaaa for dd/MM/yyyy.
std::string PadraoParaLeitor(std::string_view padrao) {
    std::string t;
    // d is kept, M becomes m and y becomes a, so "dd/MM/yyyy" reads "dd/mm/aaaa", the form the
    // help and the messages use.
    for (char c : padrao)
        t += c == 'M' ? 'm' : c == 'y' ? 'a' : c;
    return t;
}

TData LeData(std::string_view opcao, std::string_view texto, const TFormatSettings& formato) {
    TData data;
    // The first pattern that reads the whole text decides, and the date must then also pass
    // Valida. For "07032025" the ISO try stops at the first '-', and ddMMyyyy gives day 7, month
    // 3, 2025. A text that reads but names an impossible day is refused like one that fits no
    // pattern.
    if ((PeloPadrao(texto, "yyyy-MM-dd", data) && texto.size() == 10) ||
        (PeloPadrao(texto, "ddMMyyyy", data) && texto.size() == 8) ||
        PeloPadrao(texto, formato.ShortDateFormat, data))
        if (data.Valida())
            return data;
    Uso("A data de " + std::string(opcao) + " \"" + ArgumentoParaTexto(texto) +
        "\" n\xE3o \xE9 v\xE1lida: use " + PadraoParaLeitor(formato.ShortDateFormat) +
        ", aaaa-mm-dd ou ddmmaaaa.");
}

TOpcoesImporta LeOpcoesImporta(const std::vector<std::string>& args,
                               const TFormatSettings& formato) {
    TOpcoesImporta o;
    // These flags record presence, not content: --nome "" is accepted as given, and Inicio and Fim
    // hold DataZero until set.
    bool temNome = false, temInicio = false, temFim = false, temArquivo = false;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        // Help returns at once without checking anything after it. Arguments before it were
        // already checked, so an unknown option placed earlier still throws.
        if (a == "--help" || a == "-h" || a == "--ajuda") {
            o.Ajuda = true;
            return o;
        } else if (Eh(a, "--nome")) {
            // The raw argument is kept beside the converted name, so the stores' own commands can
            // be given exactly the bytes the user typed.
            o.NomeArgumento = Valor(args, i, "--nome");
            o.Nome = ArgumentoParaTexto(o.NomeArgumento);
            temNome = true;
        } else if (Eh(a, "--inicio")) {
            o.InicioArgumento = Valor(args, i, "--inicio");
            // The date is read and checked as soon as it is seen. Given twice, the option's last
            // value wins.
            o.Inicio = LeData("--inicio", o.InicioArgumento, formato);
            temInicio = true;
        } else if (Eh(a, "--fim")) {
            o.FimArgumento = Valor(args, i, "--fim");
            o.Fim = LeData("--fim", o.FimArgumento, formato);
            temFim = true;
        } else if (Eh(a, "--relatorios")) {
            o.Relatorios = NaoVazio(args, i, "--relatorios");
        } else if (Eh(a, "--relatorio")) {
            // The report must name a file and the folder of reports must not be empty.
            // RelatorioDado is needed because Relatorio has a default and cannot show whether it
            // was given.
            o.Relatorio = Arquivo(args, i, "--relatorio");
            o.RelatorioDado = true;
        } else if (Eh(a, "--conf")) {
            o.Conf = Arquivo(args, i, "--conf");
        } else if (Eh(a, "--lojas")) {
            // Each --lojas adds one more folder instead of replacing the last.
            o.Lojas.push_back(NaoVazio(args, i, "--lojas"));
        } else if (Eh(a, "--simultaneas")) {
            // Out-of-range counts are refused here instead of being clamped.
            o.Simultaneas = Inteiro(args, i, "--simultaneas", 1, 256);
        } else if (Eh(a, "--tempo-limite")) {
            o.TempoLimite = Inteiro(args, i, "--tempo-limite", 1, 86400);
        } else if (Eh(a, "--tentativas")) {
            o.Tentativas = Inteiro(args, i, "--tentativas", 1, 100);
        } else if (a == "--importar-de-novo") {
            o.ImportarDeNovo = true;
        } else if (a == "--pular-se-ja-tem") {
            o.PularSeJaTem = true;
        } else if (a == "--linha-a-linha") {
            o.LinhaALinha = true;
        } else if (a == "--sem-preco-promocional") {
            o.Promocao = false;
        } else if (a == "--verificar") {
            o.Verificar = true;
        } else if (a == "--mostrar") {
            o.Mostrar = true;
        } else if (a == "--json") {
            o.Json = true;
        } else if (a.size() > 1 && a[0] == '-' && a != "--") {
            Uso("Opção desconhecida: " + ArgumentoParaTexto(a) + ".");
        } else {
            // "--" hands the next argument to the file slot even when it starts with a dash, and a
            // trailing "--" just ends the loop. Options after that argument are still parsed as
            // options.
            if (a == "--" && ++i >= args.size())
                break;
            if (temArquivo)
                Uso("Só um arquivo de ofertas por vez.");
            o.Arquivo = args[i];
            temArquivo = true;
        }
    }
    // The order of these checks decides the message shown: the file first, then --nome, --inicio
    // and --fim.
    if (!temArquivo)
        Uso("Falta o arquivo de ofertas.");
    if (!temNome || !temInicio || !temFim)
        Uso(std::string("Falta ") +
            (!temNome     ? "--nome"
             : !temInicio ? "--inicio"
                          : "--fim") +
            ".");
    if (o.PularSeJaTem && o.ImportarDeNovo)
        Uso("--pular-se-ja-tem e --importar-de-novo se contradizem.");
    // These refusals apply only with --lojas, since every store takes its own .conf file and
    // report.
    if (!o.Lojas.empty()) {
        // Each store has its own connection.conf and report, named after its .conf file.
        if (!o.Conf.empty())
            Uso("--conf n\xE3o vale com --lojas: cada loja usa o seu arquivo .conf.");
        if (o.RelatorioDado)
            Uso("--relatorio n\xE3o vale com --lojas: use --relatorios PASTA.");
        if (o.Mostrar)
            Uso("--mostrar n\xE3o vale com --lojas.");
    }
    return o;
}

// Scans without validating anything, so it answers even for a command line LeOpcoesImporta will
// refuse. Only the exact "--json" counts, and nothing after "--" is looked at.
bool PedeJson(const std::vector<std::string>& argumentos) {
    for (const std::string& a : argumentos) {
        if (a == "--")
            return false;
        if (a == "--json")
            return true;
    }
    return false;
}

std::string TextoAjudaImporta() {
    // The defaults quoted in this text (120, 8, 3, Relatorio.txt, relatorios) repeat
    // TOpcoesImporta's initializers, so changing one means changing the other.
    return "Uso: importa-caderno ARQUIVO --nome NOME --inicio DATA --fim DATA [opções]\n"
           "     importa-caderno ARQUIVO --nome NOME --inicio DATA --fim DATA --lojas PASTA\n"
           "                         [opções]\n"
           "\n"
           "Importa o caderno de ofertas ARQUIVO (a planilha .xlsx, da qual se lê a primeira\n"
           "aba, ou texto separado por \";\"; a primeira linha é o cabeçalho) no banco de\n"
           "dados da loja, como a janela \"Importação Caderno de\n"
           "Ofertas\": grava o caderno, liga a ele cada produto encontrado, atualiza as datas\n"
           "da promoção e o preço promocional dos produtos, e grava em Relatorio.txt os\n"
           "produtos não encontrados. Com --lojas, faz o mesmo em cada loja de uma pasta.\n"
           "\n"
           "Grava tudo ou nada: busca os produtos por conjuntos e grava em poucos comandos,\n"
           "numa só transação quando as tabelas da loja (cadofertas, prodcadofertas,\n"
           "produto) guardam transações (InnoDB); uma falha ou interrupção não deixa nada\n"
           "gravado. Se a loja já tem um caderno com o mesmo nome e as mesmas datas, não\n"
           "grava outro: completa o que falta nele (uma importação que parou no meio) ou,\n"
           "se ele está completo, não grava nada. Rodar de novo é sempre seguro.\n"
           "\n"
           "  --nome NOME               nome do caderno de ofertas\n"
           "  --inicio DATA             início da promoção (dd/mm/aaaa, aaaa-mm-dd ou\n"
           "                            ddmmaaaa)\n"
           "  --fim DATA                término da promoção\n"
           "  --sem-preco-promocional   não atualiza o preço promocional dos produtos\n"
           "  --verificar               só confere: lista os produtos que a loja não tem,\n"
           "                            sem gravar nada no banco de dados\n"
           "  --relatorio CAMINHO       onde gravar o relatório (Relatorio.txt na pasta atual)\n"
           "  --conf CAMINHO            outro connection.conf (o padrão fica junto ao programa)\n"
           "  --importar-de-novo        grava um caderno novo mesmo onde a loja já tem um\n"
           "                            com o mesmo nome e as mesmas datas\n"
           "  --linha-a-linha           manda os comandos da janela, uma linha por vez, cada\n"
           "                            um gravado por si, sem transação; um caderno que a\n"
           "                            loja já tem não é tocado\n"
           "  --pular-se-ja-tem         aceito por compatibilidade: é o que sempre se faz\n"
           "  --tempo-limite SEGUNDOS   o máximo que espera pelo servidor da loja em cada\n"
           "                            passo: conectar, cada comando, outra importação do\n"
           "                            mesmo caderno na mesma loja (120)\n"
           "  --mostrar                 abre o relatório no visualizador\n"
           "  --json                    escreve um objeto JSON na saída padrão, com \"saida\"\n"
           "                            (o código de saída) e \"erro\" (a mensagem), qualquer\n"
           "                            que seja o código\n"
           "  --help                    mostra esta ajuda\n"
           "\n"
           "Em várias lojas:\n"
           "  --lojas PASTA             uma loja por arquivo *.conf da PASTA (no formato do\n"
           "                            connection.conf); pode ser dada mais de uma vez\n"
           "  --simultaneas N           quantas lojas ao mesmo tempo (8)\n"
           "  --relatorios PASTA        onde gravar o relatório de cada loja, como\n"
           "                            <nome do .conf>.txt (relatorios na pasta atual)\n"
           "  --tentativas N            quantas vezes tentar uma loja inacessível (3)\n"
           "\n"
           "Códigos de saída: 0 concluído (ou conferido, ou a loja já tinha o caderno\n"
           "completo); 1 recusado antes de gravar qualquer coisa (uso incorreto, arquivo,\n"
           "datas, nome, um preço inválido, --conf ou --relatorio vazio ou que não é um\n"
           "arquivo, pasta do relatório onde não se pode gravar); 2 falha no meio sem\n"
           "transação (tabelas MyISAM ou --linha-a-linha: o que foi gravado fica; a mensagem\n"
           "diz em que linha; rodar de novo completa) ou falha ao escrever na saída padrão;\n"
           "3 interrompido por Ctrl+C ou SIGTERM (numa transação, nada fica gravado);\n"
           "4 nada foi gravado, tente de novo: a loja não foi alcançada, recusou o acesso,\n"
           "sua identificação falhou, não respondeu dentro de --tempo-limite, outra\n"
           "importação do mesmo caderno estava em andamento nela, ou a conexão caiu e a\n"
           "transação foi desfeita.\n"
           "Com --lojas: 2 se alguma loja falhou no meio; senão 4 se alguma continuou\n"
           "inacessível; senão 3 se interrompido; 1 se recusado antes de qualquer loja;\n"
           "0 quando todas foram importadas, conferidas ou já tinham o caderno.\n";
}
