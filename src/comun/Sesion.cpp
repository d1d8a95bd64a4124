/*
 * Works out where a run reads and writes: the working folder, where each file dialog starts, and
 * the reference subject table. CarpetasDialogo keeps the Séneca file's folder from elegido, so
 * that a later inicial for the planning dialog starts there. Each check of the disk here reports
 * failure through an error code instead of throwing.
 */
#include "comun/Sesion.h"

#include "data/Fichero.h"

#include <cstdlib>

std::filesystem::path CarpetaTrabajoPorDefecto()
{
    if (const std::optional<std::filesystem::path> fija = CarpetaTrabajoDelSistema()) return *fija;
    // An empty QTEMP counts as unset; without HOME, the folder is QTEMP under the current one.
    if (const char* qtemp = std::getenv("QTEMP"); qtemp && *qtemp) return qtemp;
    const char* home = std::getenv("HOME");
    return std::filesystem::path(home && *home ? home : ".") / "QTEMP";
}

std::filesystem::path CarpetaInicialDialogo(const std::vector<std::filesystem::path>& recordadas,
                                            const std::filesystem::path& trabajo,
                                            const std::filesystem::path& documentos)
{
    std::vector<std::filesystem::path> candidatas = recordadas;
    candidatas.insert(candidatas.end(), {trabajo / "seneca", trabajo});
    // An error from is_directory counts as "not a folder", so a candidate that cannot be checked
    // is skipped instead of throwing.
    std::error_code ignorado;
    for (const std::filesystem::path& carpeta : candidatas)
        if (!carpeta.empty() && std::filesystem::is_directory(carpeta, ignorado)) return carpeta;
    return documentos;
}

std::filesystem::path CarpetasDialogo::inicial(DialogoFichero dialogo, const std::filesystem::path& guardada,
                                               const std::filesystem::path& documentos) const
{
    // The planning file lies beside the Séneca file.
    const bool seneca = dialogo == DialogoFichero::Seneca;
    // For the Séneca dialog, an empty path takes seneca_'s place and is skipped; for the planning
    // dialog, seneca_ is tried before the dialog's saved folder.
    return CarpetaInicialDialogo({seneca ? std::filesystem::path() : seneca_, guardada}, trabajo_, documentos);
}

std::filesystem::path CarpetasDialogo::elegido(DialogoFichero dialogo, const std::filesystem::path& fichero)
{
    std::error_code ignorado;
    std::filesystem::path carpeta = std::filesystem::absolute(fichero, ignorado).parent_path();
    if (dialogo == DialogoFichero::Seneca) seneca_ = carpeta;
    return carpeta;
}

std::filesystem::path RutaSenematerias(const std::filesystem::path& programa)
{
    const std::filesystem::path junto = programa / "SENEMATERIAS.DBF";
    const std::filesystem::path instalada = programa / TRANSZENTAR_DATOS / "SENEMATERIAS.DBF";
    std::error_code ignorado;
    if (!std::filesystem::exists(junto, ignorado) && std::filesystem::exists(instalada, ignorado))
        return instalada.lexically_normal();
    return junto;
}
