/*
 * Forwards each accepted connection to the server through two threads, one per direction, each
 * reading a chunk, waiting the current delay and writing it on. Only the accepting thread creates
 * connections and their pump threads. The mutex guards the connection list and the cut rule;
 * Confere consults the rule for each client chunk under that lock. The counters are atomics, read
 * and zeroed without it. The destructor stops the acceptor before joining the pumps, because only
 * the acceptor adds to the thread list.
 */
#include "Relay.h"

#include <cerrno>
#include <cstring>
#include <stdexcept>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

// Shared by both pump threads and by ligacoes_, so its sockets are closed only when the last of
// these lets go, which for a listed connection is the relay's destruction.
struct TRelay::TLigacao {
    int cliente = -1, servidor = -1;
    // Set by the client pump and cleared by the server pump, so each side's thread sees the
    // other's change.
    std::atomic<bool> clienteFalou{false}; // the last chunk forwarded came from the client
    ~TLigacao() {
        ::close(cliente);
        if (servidor >= 0)
            ::close(servidor);
    }
};

namespace {

// Only numeric IPv4 text is accepted, and the port is always 3306, for the listener and the server
// alike.
sockaddr_in Endereco(const std::string& ip) {
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(3306);
    if (::inet_pton(AF_INET, ip.c_str(), &a.sin_addr) != 1)
        throw std::runtime_error("not a numeric address: " + ip);
    return a;
}

int Socket() {
    // Nagle's coalescing is turned off, so a small chunk leaves at once and the delay comes only
    // from atraso_.
    int s = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (s < 0)
        throw std::runtime_error(std::string("socket: ") + std::strerror(errno));
    int um = 1;
    ::setsockopt(s, IPPROTO_TCP, TCP_NODELAY, &um, sizeof um);
    return s;
}

bool EscreveTudo(int para, const char* dados, ssize_t n) {
    for (ssize_t feito = 0; feito < n;) {
        // A short write only advances the offset; zero or an error gives up on the whole chunk.
        const ssize_t m = ::write(para, dados + feito, static_cast<size_t>(n - feito));
        if (m <= 0)
            return false;
        feito += m;
    }
    return true;
}

} // namespace

TRelay::TRelay(const std::string& endereco, const std::string& servidor,
               std::chrono::microseconds atraso)
    : endereco_(endereco), servidor_(servidor), atraso_(atraso.count()), escuta_(Socket()) {
    int um = 1;
    ::setsockopt(escuta_, SOL_SOCKET, SO_REUSEADDR, &um, sizeof um);
    sockaddr_in a = ::Endereco(endereco);
    if (::bind(escuta_, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 ||
        ::listen(escuta_, 64) != 0)
        throw std::runtime_error("the relay cannot listen on " + endereco +
                                 ":3306: " + std::strerror(errno));
    aceitador_ = std::thread([this] { Aceita(); });
}

// The acceptor is joined first, so fluxos_ is no longer growing while it is walked; each pump then
// leaves within one 100 ms poll, after any delay it is sleeping.
TRelay::~TRelay() {
    parar_ = true;
    aceitador_.join();
    for (auto& f : fluxos_)
        f.join();
    ::close(escuta_);
}

void TRelay::ZeraContagem() {
    conexoes_ = 0;
    pedidos_ = 0;
    voltas_ = 0;
}

void TRelay::Corta() {
    std::lock_guard trava(mutex_);
    CortaTudo();
}

void TRelay::CortaQuando(Regra regra) {
    std::lock_guard trava(mutex_);
    regra_ = std::move(regra);
}

void TRelay::CortaNoPedido(int k) {
    // The counter lives in the stored lambda and is only called under mutex_, so k = 3 cuts on the
    // third client chunk; k of 0 or less cuts on the very next one.
    CortaQuando([restam = k](std::string_view) mutable { return --restam <= 0; });
}

// Only shuts the sockets down; their pumps then read end of file and stop, while the descriptors
// stay open until the relay goes.
void TRelay::CortaTudo() {
    for (auto& l : ligacoes_) {
        ::shutdown(l->cliente, SHUT_RDWR);
        ::shutdown(l->servidor, SHUT_RDWR);
    }
}

void TRelay::Aceita() {
    while (!parar_) {
        pollfd p{escuta_, POLLIN, 0};
        // The 100 ms timeout lets the loop notice parar_ even when no client arrives.
        if (::poll(&p, 1, 100) <= 0)
            continue;
        int cliente = ::accept4(escuta_, nullptr, nullptr, SOCK_CLOEXEC);
        if (cliente >= 0)
            Liga(cliente);
    }
}

void TRelay::Liga(int cliente) {
    auto ligacao = std::make_shared<TLigacao>();
    ligacao->cliente = cliente;
    int um = 1;
    ::setsockopt(cliente, IPPROTO_TCP, TCP_NODELAY, &um, sizeof um);
    ligacao->servidor = Socket();
    sockaddr_in a = ::Endereco(servidor_);
    // On failure the client is shut down, and both sockets close as the local shared_ptr dies,
    // without being counted or listed.
    if (::connect(ligacao->servidor, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0) {
        ::shutdown(cliente, SHUT_RDWR);
        return;
    }
    ++conexoes_;
    {
        std::lock_guard trava(mutex_);
        ligacoes_.push_back(ligacao);
    }
    fluxos_.emplace_back([this, ligacao] { Bombeia(ligacao, true); });
    fluxos_.emplace_back([this, ligacao] { Bombeia(ligacao, false); });
}

bool TRelay::Confere(TLigacao& ligacao, std::string_view pedido) {
    std::lock_guard trava(mutex_);
    if (regra_ && regra_(pedido)) {
        regra_ = nullptr;
        CortaTudo();
        return false;
    }
    ++pedidos_;
    // The first client chunk after a server chunk, or the first of the connection, counts as a
    // turn: client A, server reply, client B and C gives 3 requests and 2 turns.
    if (!ligacao.clienteFalou.exchange(true))
        ++voltas_;
    return true;
}

// Copies one direction until either side closes; each chunk leaves `atraso_` after it arrived.
void TRelay::Bombeia(std::shared_ptr<TLigacao> ligacao, bool doCliente) {
    const int de = doCliente ? ligacao->cliente : ligacao->servidor;
    const int para = doCliente ? ligacao->servidor : ligacao->cliente;
    char buffer[65536];
    while (!parar_) {
        pollfd p{de, POLLIN, 0};
        if (::poll(&p, 1, 100) <= 0)
            continue;
        const ssize_t n = ::read(de, buffer, sizeof buffer);
        if (n <= 0)
            break;
        // Silence still reads, so the peer's writes never block, but nothing moves on.
        if (silencio_)
            continue;
        std::this_thread::sleep_for(std::chrono::microseconds(atraso_.load()));
        if (doCliente) {
            // A cut returns before forwarding or shutting down, so the triggering chunk never
            // reaches the server.
            if (!Confere(*ligacao, std::string_view(buffer, static_cast<size_t>(n))))
                return;
        } else {
            ligacao->clienteFalou = false;
        }
        if (!EscreveTudo(para, buffer, n))
            return;
    }
    ::shutdown(para, SHUT_WR); // the other side sees the close
}
