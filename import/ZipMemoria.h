#pragma once
// A zip archive (the container of an .xlsx workbook) held in memory, read through minizip. Only
// entries named exactly are opened, and nothing is ever written to disk, so no name inside the
// archive can reach outside it.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

class TZipMemoria {
public:
    // The archive's bytes must outlive the object. A text that is no zip fails with an EErro
    // of MensagensPlanilha::Danificada.
    explicit TZipMemoria(std::string_view dados);
    ~TZipMemoria();
    TZipMemoria(const TZipMemoria&) = delete;
    TZipMemoria& operator=(const TZipMemoria&) = delete;

    bool Existe(const std::string& nome);
    // Inflates the named entry, handing its bytes over block by block. An entry that inflates
    // past limite bytes fails (MensagensPlanilha::GrandeDemais) as soon as it does, so a
    // hostile archive never costs more than that; a missing, encrypted or damaged entry (its
    // checksum included) fails with MensagensPlanilha::Danificada.
    void Le(const std::string& nome, const std::function<void(std::string_view)>& recebe,
            std::uint64_t limite);

    // Where the archive's reading stands; the callbacks of minizip move it.
    struct TPosicao {
        std::string_view Dados;
        std::uint64_t Posicao = 0;
    };

private:
    TPosicao posicao_;
    void* zip_ = nullptr; // minizip's unzFile
};
