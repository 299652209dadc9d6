#pragma once
// A store's network, simulated on loopback: a TCP relay that listens on an address of its own
// at port 3306 and forwards every connection to the server, holding each chunk it reads for a
// while in each direction. (The kernel here has no netem to delay loopback traffic.)
//
// It also counts what crosses it and breaks the line on demand: it cuts every connection (now,
// or when a client's chunk meets a rule: that chunk never reaches the server), and it can go
// silent, forwarding nothing either way while the connections stay open, as a black-holed line.
#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

class TRelay {
public:
    // Told each chunk the client sends, before it is forwarded; true cuts every connection.
    using Regra = std::function<bool(std::string_view pedido)>;

    TRelay(const std::string& endereco, const std::string& servidor,
           std::chrono::microseconds atraso);
    ~TRelay(); // stops listening and closes every connection
    TRelay(const TRelay&) = delete;
    TRelay& operator=(const TRelay&) = delete;

    const std::string& Endereco() const { return endereco_; }

    // Connections accepted, client chunks forwarded, and turns: a client chunk that follows the
    // server's answer (or opens the connection), one round trip each. A session's round trips
    // are its turns plus its connections (the TCP handshake and the server's greeting).
    int Conexoes() const { return conexoes_; }
    int Pedidos() const { return pedidos_; }
    int Voltas() const { return voltas_; }
    void ZeraContagem();

    void MudaAtraso(std::chrono::microseconds atraso) { atraso_ = atraso.count(); }

    // Shuts every open connection down both ways; later connections are forwarded again.
    void Corta();
    // Cuts, once, when a client chunk meets the rule; the chunk is dropped.
    void CortaQuando(Regra regra);
    // Cuts when the k-th client chunk from now arrives (k = 1: the very next one).
    void CortaNoPedido(int k);
    // While silent, every chunk either way is read and dropped; connections stay open, and new
    // ones are accepted and then hear nothing.
    void Silencia(bool silencio) { silencio_ = silencio; }

private:
    struct TLigacao;
    void Aceita();
    void Liga(int cliente);
    void Bombeia(std::shared_ptr<TLigacao> ligacao, bool doCliente);
    bool Confere(TLigacao& ligacao, std::string_view pedido); // false: cut, drop the chunk
    void CortaTudo();                                         // with mutex_ held

    std::string endereco_, servidor_;
    std::atomic<long long> atraso_; // microseconds
    int escuta_ = -1;
    std::atomic<bool> parar_{false}, silencio_{false};
    std::atomic<int> conexoes_{0}, pedidos_{0}, voltas_{0};
    std::mutex mutex_; // guards ligacoes_ and regra_
    std::vector<std::shared_ptr<TLigacao>> ligacoes_;
    Regra regra_;
    std::vector<std::thread> fluxos_; // touched by the accepting thread only
    std::thread aceitador_;
};
