# Completion of transzentar for bash: its commands and their options, read from the command's own usage
# text so that they never fall behind it, files and folders for the options that take them, the tables
# of the working folder for "ver" and the commands for "ayuda".

# Prints one line per command of the usage text: the command followed by its options, those of the line
# "transzentar ORDEN ..." (which every command takes) included.
_transzentar_ordenes()
{
    "$1" --help 2>/dev/null | awk '
        function leer(destino,   i) { for (i = 1; i <= NF; i++) if (match($i, /--[a-z-]+/))
                                         destino = destino " " substr($i, RSTART, RLENGTH)
                                     return destino }
        /^$/ { exit }
        /^  transzentar [a-z]/ { orden = $2; opciones[orden] = ""; lista = lista " " orden }
        /^  transzentar ORDEN / { orden = ""; comunes = leer(comunes); next }
        /^  transzentar -/ { orden = ""; next }
        orden != "" { opciones[orden] = leer(opciones[orden]) }
        END { n = split(lista, o, " "); for (i = 1; i <= n; i++) print o[i] opciones[o[i]] comunes }'
}

_transzentar()
{
    local cur=${COMP_WORDS[COMP_CWORD]} prev=${COMP_WORDS[COMP_CWORD-1]}
    local programa=${COMP_WORDS[0]/#\~/$HOME} orden=${COMP_WORDS[1]} opciones carpeta tabla i
    COMPREPLY=()
    # "--opcion=valor" reaches here split at "=" (bash breaks words there).
    if [[ $cur == = ]]; then
        cur=
    elif [[ $prev == = ]]; then
        prev=${COMP_WORDS[COMP_CWORD-2]}
    fi

    case $prev in
    --dir)
        COMPREPLY=($(compgen -d -- "$cur"))
        return
        ;;
    --seneca | --planificacion | --senematerias | --niveles | --salida)
        COMPREPLY=($(compgen -f -- "$cur"))
        return
        ;;
    --marcos)
        return
        ;;
    esac

    if ((COMP_CWORD == 1)); then
        COMPREPLY=($(compgen -W "$(_transzentar_ordenes "$programa" | cut -d' ' -f1) --help --version" -- "$cur"))
        return
    fi
    if [[ $cur == -* ]]; then
        opciones=$(_transzentar_ordenes "$programa" | awk -v o="$orden" '$1 == o { $1 = ""; print }')
        COMPREPLY=($(compgen -W "$opciones" -- "$cur"))
        return
    fi
    if [[ $orden == ayuda ]]; then
        ((COMP_CWORD == 2)) &&
            COMPREPLY=($(compgen -W "$(_transzentar_ordenes "$programa" | cut -d' ' -f1)" -- "$cur"))
        return
    fi
    if [[ $orden == ver ]]; then
        carpeta=${QTEMP:-$HOME/QTEMP}
        for ((i = 2; i < COMP_CWORD - 1; i++)); do
            [[ ${COMP_WORDS[i]} == --dir ]] || continue
            [[ ${COMP_WORDS[i + 1]} == = ]] && ((i++))
            carpeta=${COMP_WORDS[i + 1]/#\~/$HOME}
        done
        local tablas=()
        for tabla in "$carpeta"/*.[Dd][Bb][Ff]; do
            [[ -f $tabla ]] && tablas+=("${tabla##*/}")
        done
        COMPREPLY=($(compgen -W "${tablas[*]}" -- "$cur"))
    fi
}
complete -o filenames -F _transzentar transzentar
