#!/bin/bash
# The bash completion of transzentar: commands, options per command (--help in every one), files for the
# options that take one, the tables of the working folder for "ver" and the commands for "ayuda". Usage: completado.sh TRANSZENTAR COMPLETION_SCRIPT
set -u
programa=$1
source "$2"
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
mkdir -p "$tmp/QTEMP" "$tmp/otra" "$tmp/home/QTEMP"
touch "$tmp/QTEMP/PROFT.DBF" "$tmp/QTEMP/ASIGT.dbf" "$tmp/QTEMP/notas.txt" "$tmp/otra/SOLUC.DBF" \
    "$tmp/home/QTEMP/PERIODOS.DBF"
mkdir "$tmp/QTEMP/CARPETA.DBF"
fallos=0

# Completes the given words (the last one is the word being typed) and compares the sorted offers.
comprobar() {
    local esperado=$1
    shift
    COMP_WORDS=("$programa" "$@")
    COMP_CWORD=$#
    _transzentar
    local obtenido
    obtenido=$(printf '%s\n' "${COMPREPLY[@]}" | sort | tr '\n' ' ')
    if [ "$obtenido" != "$esperado " ]; then
        echo "FALLO: transzentar $* -> «$obtenido», se esperaba «$esperado »"
        fallos=$((fallos + 1))
    fi
}

ordenes=$(COMP_WORDS=("$programa" ""); COMP_CWORD=1; _transzentar; printf '%s\n' "${COMPREPLY[@]}")
for palabra in exportar importar ver ayuda --help --version; do
    grep -qx -- "$palabra" <<<"$ordenes" || { echo "FALLO: no se ofrece $palabra"; fallos=$((fallos + 1)); }
done
comprobar "exportar" "ex"
comprobar "--seneca --senematerias" exportar --se
comprobar "--no-recuperar" exportar --seneca a.xml --no
comprobar "--dir" ver --d
for orden in exportar importar niveles ver horario ayuda; do
    comprobar "--help" "$orden" --h
done
comprobar "--help" exportar --seneca a.xml --he
comprobar "exportar" ayuda ex
comprobar "" ayuda exportar ""
comprobar "ASIGT.dbf PROFT.DBF" ver --dir "$tmp/QTEMP" ""
comprobar "PROFT.DBF" ver --dir "$tmp/QTEMP" P
QTEMP=$tmp/otra comprobar "SOLUC.DBF" ver ""
HOME=$tmp/home QTEMP= comprobar "PERIODOS.DBF" ver ""
comprobar "$tmp/otra" importar --dir "$tmp/ot"
comprobar "$tmp/QTEMP/notas.txt" exportar --seneca "$tmp/QTEMP/n"
comprobar "$tmp/QTEMP/notas.txt" exportar --seneca = "$tmp/QTEMP/n"
comprobar "$tmp/otra" importar --dir = "$tmp/ot"
comprobar "PROFT.DBF" ver --dir = "$tmp/QTEMP" P

[ "$fallos" -eq 0 ] && echo "Completado: todo bien"
exit "$fallos"
