#!/usr/bin/env bash
# The pictures of the clerk's guide (docs/manual/), taken from the Windows program as a store's PC
# runs it.
#
#   bash scripts/screenshots.sh [--atualizar] [PASTA]
#
# The .msi (MSI, or the newest in BUILD, build-windows/ if unset, made by
# scripts/package-windows.sh) is installed into a Wine prefix of the script's own, set up as a
# Brazilian store's Windows: code page 1252, Portuguese dialogs and system messages, a Brazilian
# keyboard, the user maria with her booklets in C:\users\maria\Documentos, and Windows' own title
# bars, which Wine draws when no window manager is asked to. connection.conf is written by the
# installed tool for the demo store on a throwaway MariaDB (DEMO_ADDRESS, 127.0.0.70 if unset).
# The program, its viewer and Wine's Bloco de Notas run on an X server of their own (Xvfb,
# 1024x768) with the clock set to 2 March 2026 09:30 (faketime); xdotool drives them through the
# steps the guide shows, as a clerk would with the mouse and the keyboard, and ImageMagick's
# `import` grabs each window into PASTA (BUILD/imagens-manual/ if unset; --atualizar writes
# docs/manual/imagens/, the committed pictures). It fails when a window does not appear or a
# picture is blank, and then compares the pictures with the committed ones: the same names, the
# same sizes and the same pixels (the running import's gauge may differ a little), or it fails.
# The quick start's workbook is written by the Linux build's escreve-ofertas-marco (LINUX_BUILD,
# build/ if unset).
#
# Everything it makes lies in a folder of its own (mktemp -d), removed at the end, so that runs at
# the same time never share their files.
set -euo pipefail
cd "$(dirname "$0")/.."
raiz=$(pwd)
build=$(realpath "${BUILD:-build-windows}")
comitadas=$raiz/docs/manual/imagens
saida=$build/imagens-manual
if [ "${1:-}" = --atualizar ]; then
    saida=$comitadas
    shift
fi
[ $# -gt 0 ] && saida=$(realpath -m "$1")
endereco=${DEMO_ADDRESS:-127.0.0.70}
senha=demo-senha

for comando in Xvfb xdotool import faketime setxkbmap; do
    command -v $comando >/dev/null || {
        echo "screenshots.sh: falta $comando (bash scripts/install-deps.sh)" >&2
        exit 1
    }
done
msi=${MSI:-$(find "$build" -maxdepth 1 -name 'cadofertas-*-x64.msi' -printf '%T@ %p\n' | sort -n |
    tail -n 1 | cut -d ' ' -f 2-)}
[ -f "$msi" ] || {
    echo "screenshots.sh: falta o instalador em $build (bash scripts/package-windows.sh)" >&2
    exit 1
}
# The quick start's booklet as a workbook is written by a program of the guide's tests, from the
# CSV booklet's rows.
planilha=$(realpath "${LINUX_BUILD:-build}")/tests/manual/escreve-ofertas-marco
[ -x "$planilha" ] || {
    echo "screenshots.sh: falta $planilha (cmake --build build)" >&2
    exit 1
}
wine=/usr/lib/wine/wine64
[ -x "$wine" ] || wine=$(command -v wine64 || command -v wine)

trabalho=$(mktemp -d /tmp/cadofertas-fotos-XXXXXX)
xvfb=""
programa=""
# shellcheck source=scripts/loja-demo.sh
source scripts/loja-demo.sh
# shellcheck source=tests/windows/ambiente-wine.sh
source tests/windows/ambiente-wine.sh
limpa() {
    set +e
    para_wine
    para_loja_demo
    [ -n "$xvfb" ] && kill "$xvfb" 2>/dev/null
    rm -rf "$trabalho"
}
trap limpa EXIT
# On a failure, the screen at that moment and the program's output are kept in /tmp.
falha() {
    echo "screenshots.sh: $*" >&2
    local restos
    restos=$(mktemp -d /tmp/cadofertas-fotos-falha-XXXXXX)
    cp "$trabalho"/*.log "$restos/" 2>/dev/null || true
    [ -n "${DISPLAY:-}" ] && import -window root "$restos/tela.png" 2>/dev/null
    echo "screenshots.sh: a tela e os registros: $restos" >&2
    exit 1
}

inicia_loja_demo "$trabalho/loja" "$endereco" "$senha"

# The X server: a fixed screen size and resolution, and a Brazilian (ABNT2) keyboard.
exec 3>"$trabalho/tela"
Xvfb -displayfd 3 -screen 0 1024x768x24 -dpi 96 -nolisten tcp -noreset >"$trabalho/xvfb.log" 2>&1 &
xvfb=$!
for _ in $(seq 1 100); do [ -s "$trabalho/tela" ] && break; sleep 0.1; done
[ -s "$trabalho/tela" ] || falha "o Xvfb não iniciou"
DISPLAY=:$(head -n 1 "$trabalho/tela")
export DISPLAY
setxkbmap -layout br

# The store's Windows: the user maria, the program installed as the chain's IT installs it.
export WINEPREFIX=$trabalho/prefixo WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml=" \
    USER=maria LOGNAME=maria
inicia_wine "$wine"
registro() { wine_br reg add "$1" /v "$2" "${@:3}" /f </dev/null >/dev/null; }
pastas='HKCU\Software\Microsoft\Windows\CurrentVersion\Explorer'
perfil=$WINEPREFIX/drive_c/users/maria
# Her folders under the names a Brazilian Windows shows them by.
for pasta in Documents:Documentos:Personal Favorites:Favoritos:Favorites; do
    IFS=: read -r velha nova valor <<<"$pasta"
    rm -rf "${perfil:?}/$velha" && mkdir -p "$perfil/$nova"
    registro "$pastas\\User Shell Folders" "$valor" /t REG_EXPAND_SZ /d "%USERPROFILE%\\$nova"
    registro "$pastas\\Shell Folders" "$valor" /d "C:\\users\\maria\\$nova"
done
# Wine's own entry for the host's files ("/") is no part of a store's Windows.
wine_br reg delete 'HKLM\Software\Microsoft\Windows\CurrentVersion\Explorer\Desktop\Namespace\{9D20AAE8-0625-44B0-9CA7-71889C2254D9}' \
    /f </dev/null >/dev/null
# Bloco de Notas in the font Windows 10 gives it.
registro 'HKCU\Software\Microsoft\Notepad' lfFaceName /d Consolas
registro 'HKCU\Software\Microsoft\Notepad' iPointSize /t REG_DWORD /d 110
# Windows' title bars and frames, drawn by Wine itself.
registro 'HKCU\Software\Wine\X11 Driver' Decorated /d N
cp /usr/share/wine/fonts/marlett.ttf "$WINEPREFIX/drive_c/windows/Fonts/"
wine_br msiexec /i "Z:${msi//\//\\}" /qn </dev/null || falha "msiexec /i falhou"
instalado='C:\Program Files\Caderno de Ofertas'
printf '%s\n' "$senha" | wine_br "$instalado\\escreve-connection-conf.exe" --host "$endereco" \
    --banco loja_demo --usuario leitor --nome 'Loja Demo' --senha-stdin >/dev/null ||
    falha "escreve-connection-conf falhou"

# The booklets saved as CSV, as Excel saves them (Windows-1252, CR LF, a title in D1 so that
# every line ends with ";"): products the demo store has, one through an alternative barcode, one
# deleted, one inactive, two it never had.
ofertas=$perfil/Documentos
printf '%s\r\n' 'BARRAS;DESCRICAO;PRECO;FIM' '7891000100103;ARROZ TIPO 1 5 KG;21,90;' \
    '7891000200209;FEIJAO CARIOCA 1 KG;7,49;' '7891000300312;OLEO DE SOJA 900 ML;6,99;' \
    $'7891000400401;A\xC7\xDACAR REFINADO 1 KG;3,98;' '7891000500507;CAFE TORRADO 500 G;15,90;' \
    '7891000700703;LEITE INTEGRAL 1 L;4,99;' '7891000800809;MACARRAO ESPAGUETE 500 G;3,99;' \
    '7896543210987;BISCOITO RECHEADO 140 G;2,49;' '7899876543210;TELEVISOR LED 32 POL;1299,00;' \
    >"$ofertas/ofertas-marco.csv"
# The same booklet as the workbook the store receives, the file the quick start chooses: its
# first three columns, the barcodes and the prices as numbers.
iconv -f WINDOWS-1252 -t UTF-8 "$ofertas/ofertas-marco.csv" | "$planilha" "$ofertas/ofertas-marco.xlsx"
# A price with a thousands separator.
printf '%s\r\n' 'BARRAS;DESCRICAO;PRECO;FIM' '7891000100103;ARROZ TIPO 1 5 KG;21,90;' \
    '7899876543210;TELEVISOR LED 32 POL;1.299,00;' '7891000300305;OLEO DE SOJA 900 ML;6,99;' \
    >"$ofertas/ofertas-pascoa.csv"
# The files only the later pictures need (an empty one, a workbook, a long one), put into the
# folder once the file dialog has been pictured, whose listing shows a store's booklets alone.
arquivos_de_teste() {
    : >"$ofertas/ofertas-abril.csv"
    # A sheet saved as "Texto Unicode" (UTF-16, a NUL after every letter) given a .csv name.
    printf '\377\376B\000A\000R\000R\000A\000S\000;\000\r\000\n\000' >"$ofertas/ofertas-fevereiro.csv"
    # Long enough for an import still running when its picture is taken.
    {
        head -n 1 "$ofertas/ofertas-marco.csv"
        awk '{ l[NR] = $0 } END { for (i = 0; i < 20000; i++) for (j = 2; j <= NR; j++) print l[j] }' \
            "$ofertas/ofertas-marco.csv"
    } >"$ofertas/ofertas-aniversario.csv"
}
# Saved from three columns only: no ";" after the price.
sed 's/;\r$/\r/; 1s/;FIM\r$/\r/' "$ofertas/ofertas-marco.csv" | head -n 5 >"$ofertas/ofertas-semana.csv"
# Formatted empty rows below the last product, saved as ";;;" (in Downloads: only pictured).
downloads=$perfil/Downloads
rm -rf "$downloads" && mkdir -p "$downloads"
{ head -n 5 "$ofertas/ofertas-marco.csv"; printf ';;;\r\n;;;\r\n;;;\r\n'; } \
    >"$downloads/ofertas-linhas-vazias.csv"

# The clock starts at this moment, in every Windows program started from here on.
libfaketime=$(find /usr/lib -name libfaketime.so.1 -path '*faketime*' | head -n 1)
[ -n "$libfaketime" ] || falha "libfaketime.so.1 não encontrada"
no_relogio() {
    FAKETIME='@2026-03-02 09:30:00' FAKETIME_DONT_FAKE_MONOTONIC=1 LD_PRELOAD=$libfaketime \
        wine_br "$@" </dev/null >>"$trabalho/programa.log" 2>&1
}

# shellcheck source=tests/support/janelas-x.sh
source "$raiz/tests/support/janelas-x.sh"
# foto ID NOME: the window, once painted, into NOME.png; a blank picture fails.
# Painted means still (tests/support/janelas-x.sh); FOTO_EM_MOVIMENTO=1 takes the moving
# import's window at once.
foto() {
    xdotool windowraise "$1"
    if [ "${FOTO_EM_MOVIMENTO:-}" = 1 ]; then
        import -window "$1" "$saida/$2.png"
    else
        espera_quieta "$1" "$saida/$2.png"
    fi
    local desvio
    desvio=$(convert "$saida/$2.png" -colorspace Gray -format '%[fx:standard_deviation]' info:)
    awk -v d="$desvio" 'BEGIN { exit !(d > 0.02) }' || falha "$2.png está em branco"
    echo "  $2.png"
}
# Xvfb without a window manager gives the keyboard to the window the script names: atual.
atual=""
foca() {
    atual=$1
    xdotool windowfocus --sync "$atual"
}
tecla() {
    xdotool windowfocus --sync "$atual"
    xdotool key --clearmodifiers --delay 30 "$@"
}
# escreve TEXTO: typed key by key as on the Brazilian keyboard: "ç" from its own key, an accented
# vowel from its dead key and the vowel (xdotool typing a letter the keyboard lacks would remap a
# key for it, which Wine may read before the new mapping reaches it).
escreve() {
    xdotool windowfocus --sync "$atual"
    local texto=$1 i c
    for ((i = 0; i < ${#texto}; i++)); do
        c=${texto:i:1}
        case $c in
        ç) xdotool key ccedilla ;;
        á | é | í | ó | ú) xdotool key dead_acute "$(acento "$c" áéíóú aeiou)" ;;
        ã | õ) xdotool key dead_tilde "$(acento "$c" ãõ ao)" ;;
        â | ê | ô) xdotool key dead_circumflex "$(acento "$c" âêô aeo)" ;;
        *) LC_ALL=C.UTF-8 xdotool type --delay 20 "$c" ;;
        esac
    done
}
# acento LETRA ACENTUADAS SIMPLES: the plain letter in SIMPLES at LETRA's place in ACENTUADAS.
acento() {
    local antes=${2%%"$1"*}
    echo "${3:${#antes}:1}"
}
# clica ID X Y: a click at X,Y within the window (its frame and title bar included).
clica() {
    [ -n "$1" ] || falha "sem janela para o clique"
    xdotool mousemove --window "$1" "$2" "$3" click 1
}

principal="Caderno de Ofertas$"
atencao="^Aten"
erro="^Vivuzorivodizerarizoz$"

# escolhe ARQUIVO [FOTO]: the file button, then the file's name typed into Windows' file dialog,
# which opens in Documentos (where the program works). Pictured, the dialog is first moved
# wholly onto the screen.
escolhe() {
    clica "$(espera_janela "$principal")" 376 43
    local dialogo
    dialogo=$(espera_janela "^Abrir$")
    sleep 0.5
    foca "$dialogo"
    if [ "${2:-}" ]; then
        xdotool windowmove --sync "$dialogo" 178 120
        foto "$dialogo" "$2"
    fi
    escreve "$1"
    tecla Return
    espera_fechar "^Abrir$"
    foca "$(espera_janela "$principal")"
}
# mensagem TITULO FOTO [-]: a message box, pictured (unless FOTO is empty), then answered with
# Enter (its default button); then back to the window, unless "-".
mensagem() {
    local caixa
    caixa=$(espera_janela "$1")
    [ -z "$2" ] || foto "$caixa" "$2"
    foca "$caixa"
    tecla Return
    espera_fechar "$1"
    [ "${3:-}" = - ] || foca "$(espera_janela "$principal")"
}
# data CAMPO_X TEXTO: a click into a date field, which selects its date, and the new one typed
# over it (its digits only; the separators stay).
data() {
    clica "$(espera_janela "$principal")" "$1" 147
    escreve "$2"
}
# The program as the Start menu's entry starts it: from its own folder; it then works in
# maria's Documentos, where its report goes.
inicia_programa() {
    (cd "$WINEPREFIX/drive_c/Program Files/Caderno de Ofertas" &&
        no_relogio "$instalado\\VivuzoriVodizerArizoz.exe") &
    programa=$!
}
# bloco_de_notas ARQUIVO NOME: the file opened in Wine's Bloco de Notas, as a clerk opens a CSV
# to look at it, pictured at a size that shows every line whole, and closed.
bloco_de_notas() {
    local nome janela
    nome=${1##*\\}
    no_relogio notepad "$1" &
    janela=$(espera_janela "^$nome - Bloco de Notas$")
    xdotool windowsize --sync "$janela" 520 300
    # A click on the text makes it the active window; the cursor then goes after the last line,
    # where it hides no letter.
    clica "$janela" 300 200
    foca "$janela"
    tecla ctrl+End
    foto "$janela" "$2"
    tecla alt+F4
    espera_fechar "^$nome - Bloco de Notas$"
}

mkdir -p "$saida"
echo "Fotos em $saida:"
bloco_de_notas 'C:\users\maria\Documentos\ofertas-marco.csv' arquivo-certo
bloco_de_notas 'C:\users\maria\Documentos\ofertas-semana.csv' arquivo-sem-ponto-e-virgula
bloco_de_notas 'C:\users\maria\Downloads\ofertas-linhas-vazias.csv' arquivo-linhas-vazias
inicia_programa
w=$(espera_janela "$principal")
foca "$w"
foto "$w" janela
tecla alt+i
mensagem "$atencao" msg-selecione-arquivo
escolhe ofertas-marco.xlsx escolher-arquivo
arquivos_de_teste
tecla alt+i
mensagem "$atencao" msg-defina-nome
escreve "Ofertas de Março"
foto "$w" janela-preenchida
# The start after the end.
data 121 10032026
tecla alt+i
mensagem "$atencao" msg-datas
# The message leaves the start date selected: typed over.
escreve 02032026
data 261 08032026
# Enter from field to field, then on the button.
clica "$w" 251 90
tecla Return Return Return Return
sleep 0.3
foto "$w" janela-pronta
tecla Return
# The viewer comes up on the report, maximised, over the window and its completion message; a
# click on the message's text gives it the keyboard again.
v=$(espera_janela "Visualizador de relat")
caixa=$(espera_janela "$atencao")
xdotool windowraise "$caixa"
clica "$caixa" 60 40
mensagem "$atencao" msg-concluida -
# A click on its title bar makes the viewer the active window.
clica "$v" 300 10
foca "$v"
foto "$v" visualizador
tecla ctrl+f
sleep 0.3
escreve "MACARR"
tecla Return
foto "$v" visualizador-localizar
# Its Fechar button.
clica "$v" 760 40
espera_fechar "Visualizador de relat"
foca "$w"

# An import under way, and Cancel: another booklet, under its own name (each booklet is
# imported once).
escolhe ofertas-aniversario.csv
tecla ctrl+a
escreve "Ofertas de Aniversário"
tecla alt+i
sleep 2
FOTO_EM_MOVIMENTO=1 foto "$w" importando
tecla alt+c
mensagem "$atencao" msg-deseja-cancelar

# What goes wrong with the file.
escolhe ofertas-abril.csv
tecla alt+i
mensagem "$atencao" msg-sem-dados
escolhe ofertas-fevereiro.csv
mensagem "$erro" msg-nao-e-texto
# A name mistyped in the file dialog.
escolhe ofertas-maco.csv
mensagem "$erro" msg-nao-abre
# A file moved away after it was chosen.
cp "$ofertas/ofertas-marco.csv" "$ofertas/ofertas-domingo.csv"
escolhe ofertas-domingo.csv
rm "$ofertas/ofertas-domingo.csv"
tecla alt+i
mensagem "$atencao" msg-arquivo-nao-existe
# A date that does not exist, then the focus leaves the field.
data 121 31022026
tecla Tab
mensagem "$erro" msg-data-invalida
escreve 02032026
# A price the program cannot read ends the import; it then stays stopped, Importar greyed out:
# Cancel twice, and the program closes.
escolhe ofertas-pascoa.csv
tecla ctrl+a
escreve "Ofertas de Páscoa"
tecla alt+i
mensagem "$erro" msg-preco-invalido
foto "$w" janela-apos-erro
tecla alt+c
mensagem "$atencao" ""
tecla alt+c
mensagem "$atencao" msg-deseja-fechar -
wait "$programa" || true
programa=""

# A file saved without the ";" after the price.
inicia_programa
w=$(espera_janela "$principal")
foca "$w"
escolhe ofertas-semana.csv
escreve "Ofertas da Semana"
tecla alt+i
mensagem "$erro" msg-sem-ponto-e-virgula
tecla alt+F4
espera_fechar "$principal"
wait "$programa" || true
programa=""

# A store whose identification is missing: the start-up's message, then the import's.
sql_loja loja_demo -e "DELETE FROM identificacao_servidor"
inicia_programa
mensagem "$erro" msg-identificacao
w=$(espera_janela "$principal")
foca "$w"
tecla alt+i
mensagem "$atencao" msg-sem-loja
tecla alt+F4
espera_fechar "$principal"
wait "$programa" || true
programa=""

# Against the committed pictures: the same names and sizes.
if [ "$saida" != "$comitadas" ]; then
    diferencas=0
    for nova in "$saida"/*.png; do
        nome=$(basename "$nova")
        if [ ! -f "$comitadas/$nome" ]; then
            echo "screenshots.sh: $nome não está em docs/manual/imagens" >&2
            diferencas=1
        elif [ "$(identify -format %wx%h "$nova")" != "$(identify -format %wx%h "$comitadas/$nome")" ]; then
            echo "screenshots.sh: $nome mudou de tamanho" >&2
            diferencas=1
        else
            # Pixel for pixel, but for a blinking text caret (a line of 1x14 pixels, shown or
            # not as the picture is taken; two of them at most) and for the gauge of an import
            # under way, which may differ by a few pixels (up to 2%).
            pixels=$(compare -metric AE "$nova" "$comitadas/$nome" null: 2>&1) || true
            limite=28
            case $nome in importando.png)
                limite=$(($(identify -format '%w*%h' "$nova") / 50)) ;;
            esac
            if ! [ "$pixels" -le "$limite" ] 2>/dev/null; then
                echo "screenshots.sh: $nome difere da comitada em $pixels pixels" >&2
                diferencas=1
            fi
        fi
    done
    for velha in "$comitadas"/*.png; do
        [ -f "$saida/$(basename "$velha")" ] || {
            echo "screenshots.sh: $(basename "$velha") não foi refeita" >&2
            diferencas=1
        }
    done
    [ $diferencas = 0 ] || falha "as fotos diferem das de docs/manual/imagens (refaça com --atualizar)"
fi
echo "Pronto."
