#pragma once
// The command line of importa-caderno: the offer file, the booklet's name and dates, and the
// switches. A bad or missing option is an EErro naming it.
#include "platform/DataHora.h"
#include "platform/FormatSettings.h"

#include <string>
#include <string_view>
#include <vector>

struct TOpcoesImporta {
    std::string Arquivo; // as given: a file name in the file system's encoding
    std::string Nome;    // the booklet's name, as the system's text
    TData Inicio = DataZero;
    TData Fim = DataZero;
    bool Promocao = true; // "Atualizar preço promocional", ticked unless --sem-preco-promocional
    bool Verificar = false;
    bool Mostrar = false;
    bool Json = false;
    bool Ajuda = false;
    std::string Relatorio = "Relatorio.txt";
    std::string Conf; // empty: connection.conf beside the program
    // The longest wait for the store's server at any one step (connecting, one statement, the
    // other import of the same booklet into the same store), in seconds.
    int TempoLimite = 120;
    // Accepted for the scripts written before it became what every run does: a store that
    // already holds the booklet (same name and dates) is not given a second one.
    bool PularSeJaTem = false;
    // The window's statements, one line at a time, each committed on its own, instead of the
    // set-based run in one transaction.
    bool LinhaALinha = false;

    // A second booklet of the same name and dates, even where the store already holds one.
    bool ImportarDeNovo = false;

    // The rollout to many stores (--lojas): the folders of the stores' .conf files, how many
    // stores at once, where their reports go, and how many times an unreachable store is tried.
    std::vector<std::string> Lojas;
    int Simultaneas = 8;
    std::string Relatorios = "relatorios";
    int Tentativas = 3;

    // The arguments as given, for the stores' own commands: the name's and the dates' texts.
    std::string NomeArgumento, InicioArgumento, FimArgumento;
    bool RelatorioDado = false;
};

// Whether the command line asks for --json (before a "--"), so that even a refused one is
// answered with a JSON object.
bool PedeJson(const std::vector<std::string>& argumentos);

TOpcoesImporta LeOpcoesImporta(const std::vector<std::string>& argumentos,
                               const TFormatSettings& formato);

// AAAA-MM-DD, the user's short date form (dd/MM/yyyy in Brazil) or the eight digits a clerk
// types in the window's date box (ddmmaaaa); an impossible date is an EErro naming the option,
// the text and the forms taken.
TData LeData(std::string_view opcao, std::string_view texto, const TFormatSettings& formato);

// --help, in the system's text.
std::string TextoAjudaImporta();
