/*
 * Lets minizip read a zip archive held in memory, by giving it file callbacks that read and seek
 * over the bytes through the position object kept in posicao_. The constructor opens the archive
 * on those callbacks, Existe and Le find entries by name, and the destructor closes it. Le
 * inflates an entry in 64 KiB blocks, hands each to the caller and stops past a byte limit.
 * Writing always reports zero bytes.
 */
#include "import/ZipMemoria.h"

#include "import/MensagensPlanilha.h"
#include "platform/Erro.h"

#include <minizip/unzip.h>

#include <algorithm>
#include <cstring>
#include <memory>

namespace {

using TPosicao = TZipMemoria::TPosicao;

[[noreturn]] void Danificada() {
    throw EErro(std::string(MensagensPlanilha::Danificada));
}

// minizip's file functions over the bytes in memory: the archive's one "file" is the
// position object itself.
voidpf ZCALLBACK Abre(voidpf opaque, const void*, int) {
    return opaque;
}

// Copies only what remains past the position: with 100 bytes, position 90 and n 64, 10 bytes are
// read and the position becomes 100.
uLong ZCALLBACK Le(voidpf, voidpf stream, void* destino, uLong n) {
    auto* p = static_cast<TPosicao*>(stream);
    const std::uint64_t resta = p->Dados.size() - p->Posicao;
    const uLong lidos = static_cast<uLong>(std::min<std::uint64_t>(n, resta));
    std::memcpy(destino, p->Dados.data() + p->Posicao, lidos);
    p->Posicao += lidos;
    return lidos;
}

uLong ZCALLBACK Escreve(voidpf, voidpf, const void*, uLong) {
    return 0;
}

ZPOS64_T ZCALLBACK Posicao(voidpf, voidpf stream) {
    return static_cast<TPosicao*>(stream)->Posicao;
}

long ZCALLBACK Busca(voidpf, voidpf stream, ZPOS64_T deslocamento, int origem) {
    auto* p = static_cast<TPosicao*>(stream);
    std::uint64_t base = 0;
    if (origem == ZLIB_FILEFUNC_SEEK_CUR)
        base = p->Posicao;
    else if (origem == ZLIB_FILEFUNC_SEEK_END)
        base = p->Dados.size();
    // The offset is unsigned, so a seek only goes forward from its base and is refused past the
    // end. The position thus never exceeds the size, which keeps size minus base from wrapping.
    // With 100 bytes at position 90, SEEK_CUR by 20 fails and the position stays.
    if (deslocamento > p->Dados.size() - base)
        return -1;
    p->Posicao = base + deslocamento;
    return 0;
}

int ZCALLBACK Fecha(voidpf, voidpf) {
    return 0;
}

int ZCALLBACK Erro(voidpf, voidpf) {
    return 0;
}

unzFile Zip(void* zip) {
    return static_cast<unzFile>(zip);
}

} // namespace

TZipMemoria::TZipMemoria(std::string_view dados) : posicao_{dados, 0} {
    zlib_filefunc64_def funcoes{};
    funcoes.zopen64_file = Abre;
    funcoes.zread_file = ::Le;
    funcoes.zwrite_file = Escreve;
    funcoes.ztell64_file = ::Posicao;
    funcoes.zseek64_file = Busca;
    funcoes.zclose_file = Fecha;
    funcoes.zerror_file = Erro;
    funcoes.opaque = &posicao_;
    zip_ = unzOpen2_64("", &funcoes);
    if (!zip_)
        Danificada();
}

TZipMemoria::~TZipMemoria() {
    unzClose(Zip(zip_));
}

bool TZipMemoria::Existe(const std::string& nome) {
    // The 1 asks minizip for a case-sensitive match of the entry's name.
    return unzLocateFile(Zip(zip_), nome.c_str(), 1) == UNZ_OK;
}

void TZipMemoria::Le(const std::string& nome, const std::function<void(std::string_view)>& recebe,
                     std::uint64_t limite) {
    unzFile zip = Zip(zip_);
    if (unzLocateFile(zip, nome.c_str(), 1) != UNZ_OK)
        Danificada();
    unz_file_info64 info{};
    if (unzGetCurrentFileInfo64(zip, &info, nullptr, 0, nullptr, 0, nullptr, 0) != UNZ_OK ||
        (info.flag & 1) != 0) // an entry encrypted by the zip itself
        Danificada();
    if (unzOpenCurrentFile(zip) != UNZ_OK)
        Danificada();
    struct Fechamento {
        unzFile zip;
        bool fechado = false;
        // Closes the entry when Le leaves by an exception. On the normal path fechado is set
        // first, so the close runs once and its result is checked.
        ~Fechamento() {
            if (!fechado)
                unzCloseCurrentFile(zip);
        }
    } fechamento{zip};
    constexpr unsigned TamanhoBloco = 1u << 16;
    auto bloco = std::make_unique_for_overwrite<char[]>(TamanhoBloco);
    std::uint64_t total = 0;
    for (;;) {
        const int n = unzReadCurrentFile(zip, bloco.get(), TamanhoBloco);
        if (n < 0)
            Danificada();
        if (n == 0)
            break;
        total += static_cast<unsigned>(n);
        // The limit is checked before the block is handed on, so the caller never receives more
        // than limite bytes, though earlier blocks have already gone out.
        if (total > limite)
            throw EErro(std::string(MensagensPlanilha::GrandeDemais));
        recebe({bloco.get(), static_cast<std::size_t>(n)});
    }
    fechamento.fechado = true;
    if (unzCloseCurrentFile(zip) != UNZ_OK) // a checksum that does not match
        Danificada();
}
