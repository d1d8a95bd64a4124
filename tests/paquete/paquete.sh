#!/bin/sh
# Builds the Debian package from the build folder (nothing is compiled again), extracts it into a
# temporary folder and checks that the extracted programs work with the package's own files only.
# Nothing is installed on the machine. Usage: paquete.sh BUILD_FOLDER SOURCE_FOLDER
set -eu
build=$1
fuentes=$2
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

falla() {
    echo "FALLO: $*" >&2
    exit 1
}

cpack --config "$build/CPackConfig.cmake" -G DEB -B "$tmp/cpack" >"$tmp/cpack.log" 2>&1 ||
    { cat "$tmp/cpack.log" >&2; falla "cpack no ha construido el paquete"; }
deb=$(ls "$tmp"/cpack/*.deb)
echo "Paquete: $(basename "$deb")"

# Control data: the dependencies are computed, the section and maintainer are set.
dpkg-deb -f "$deb" Section | grep -qx education || falla "sección"
dpkg-deb -f "$deb" Maintainer | grep -q '<.*@.*>' || falla "responsable"
dpkg-deb -f "$deb" Depends | grep -q 'libxml2' || falla "las dependencias no incluyen libxml2"

# No errors; warnings and the rest are shown.
lintian --fail-on error "$deb" >"$tmp/lintian.log" 2>&1 || { cat "$tmp/lintian.log" >&2; falla "lintian"; }
grep -v 'root privileges' "$tmp/lintian.log" || true

raiz=$tmp/raiz
dpkg-deb -x "$deb" "$raiz"
for fichero in usr/bin/transzentar usr/bin/transzentarplanif usr/share/transzentarplanif/SENEMATERIAS.DBF \
    usr/share/man/man1/transzentar.1.gz usr/share/man/man1/transzentarplanif.1.gz \
    usr/share/bash-completion/completions/transzentar usr/share/doc/transzentarplanif/copyright \
    usr/share/doc/transzentarplanif/changelog.gz \
    usr/share/icons/hicolor/scalable/apps/es.transzentarplanif.TransZentarPlanif.svg; do
    [ -f "$raiz/$fichero" ] || falla "falta $fichero en el paquete"
done
[ ! -e "$raiz/usr/bin/SENEMATERIAS.DBF" ] || falla "SENEMATERIAS.DBF no va junto a los programas"

version=$("$raiz/usr/bin/transzentar" --version)
echo "$version"
[ "$version" = "transzentar $(dpkg-deb -f "$deb" Version)" ] || falla "versión"

# The sample school's export, from a folder of its own, with the reference table of the package.
centro=$fuentes/examples/centro-ejemplo
mkdir "$tmp/QTEMP"
(cd "$tmp" && "$raiz/usr/bin/transzentar" exportar --dir "$tmp/QTEMP" --seneca "$centro/seneca.xml" \
    --planificacion "$centro/planificacion.xml" --niveles "$centro/niveles.csv" --no-recuperar) \
    >"$tmp/exportar.log" 2>&1 || { cat "$tmp/exportar.log" >&2; falla "la exportación del centro de ejemplo"; }
grep -qx 'Proceso finalizado' "$tmp/exportar.log" || falla "la exportación no dice Proceso finalizado"
materias=$("$raiz/usr/bin/transzentar" ver ASIGNOMT.DBF --dir "$tmp/QTEMP" | tail -n +2 | wc -l)
echo "Exportación del centro de ejemplo: $materias materias"
[ "$materias" -gt 0 ] || falla "ASIGNOMT vacía"

# The desktop entry without errors, warnings or hints: two main categories, for one, put it twice in
# some menus.
entrada=$(desktop-file-validate "$raiz"/usr/share/applications/*.desktop 2>&1) ||
    { echo "$entrada" >&2; falla "desktop-file-validate"; }
[ -z "$entrada" ] || { echo "$entrada" >&2; falla "la entrada de escritorio tiene avisos"; }
appstreamcli validate --no-net "$raiz"/usr/share/metainfo/*.metainfo.xml
