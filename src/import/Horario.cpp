#include "import/Horario.h"

#include "data/Tabla.h"
#include "text/Texto.h"

#include <algorithm>
#include <map>
#include <set>
#include <tuple>

namespace fs = std::filesystem;

namespace {

std::string Texto(const Tabla& tabla, const char* campo)
{
    return tabla.tieneCampo(campo) ? tabla.texto(campo) : std::string();
}

std::string NombreDia(long long dia)
{
    static const char* const nombres[] = {"Lunes",   "Martes", "Miércoles", "Jueves",
                                          "Viernes", "Sábado", "Domingo"};
    if (dia >= 1 && dia <= 7) return nombres[dia - 1];
    return "Día " + std::to_string(dia);
}

// A row of the grids: one slot of one frame, as DIASHORAST gives it.
struct Fila {
    std::string marco;
    long long hora = 0;
    std::string desde, hasta, texto;
};

// Whoever a grid belongs to, with the cells that name them.
struct Titular {
    std::string codigo, nombre;
    std::vector<const CeldaSoluc*> celdas;
};

// The teachers, groups or rooms of a table in its order, then any other that only SOLUC names.
std::vector<Titular> Titulares(const fs::path& carpeta, const char* tabla, const char* campoNombre,
                               const std::vector<CeldaSoluc>& celdas, std::string CeldaSoluc::*campo)
{
    std::vector<Titular> titulares;
    std::map<std::string, std::size_t> posicion;
    const auto anotar = [&](const std::string& codigo, const std::string& nombre) {
        if (QuitaBlancos(codigo).empty() || posicion.count(codigo)) return;
        posicion[codigo] = titulares.size();
        titulares.push_back({codigo, nombre, {}});
    };
    if (Tabla::existe(carpeta, tabla)) {
        Tabla t = Tabla::abrir(carpeta, tabla, Acceso::Compartido);
        for (t.primero(); !t.fin(); t.siguiente())
            anotar(Texto(t, "ABREV"), Texto(t, campoNombre));
        t.cerrar();
    }
    for (const CeldaSoluc& celda : celdas) {
        anotar(celda.*campo, "");
        if (!QuitaBlancos(celda.*campo).empty()) titulares[posicion[celda.*campo]].celdas.push_back(&celda);
    }
    return titulares;
}

class Pintor {
public:
    explicit Pintor(const fs::path& carpeta) : solucion_(LeerSolucion(carpeta))
    {
        Tabla tramos = Tabla::abrir(carpeta, "DIASHORAST", Acceso::Compartido);
        std::set<std::pair<std::string, long long>> vistas;
        for (tramos.primero(); !tramos.fin(); tramos.siguiente()) {
            existentes_.insert({Texto(tramos, "DIHO"), Texto(tramos, "MARCO")});
            const Fila fila{Texto(tramos, "MARCO"), tramos.entero("HORA"), Texto(tramos, "HORADESDE"),
                            Texto(tramos, "HORAHASTA"), Texto(tramos, "TEXTOHOR")};
            if (vistas.insert({fila.marco, fila.hora}).second) filas_.push_back(fila);
        }
        tramos.cerrar();
        std::stable_sort(filas_.begin(), filas_.end(), [](const Fila& a, const Fila& b) {
            return std::tie(a.desde, a.marco, a.hora) < std::tie(b.desde, b.marco, b.hora);
        });

        if (Tabla::existe(carpeta, "ASIGNOMT")) {
            Tabla asignaturas = Tabla::abrir(carpeta, "ASIGNOMT", Acceso::Compartido);
            for (asignaturas.primero(); !asignaturas.fin(); asignaturas.siguiente())
                nombresAsignaturas_.emplace(Texto(asignaturas, "COD"), Texto(asignaturas, "NOMBRE"));
            asignaturas.cerrar();
        }

        for (long long dia = 1; dia <= 5; ++dia)
            dias_.insert(dia);
        for (const CeldaSoluc& celda : solucion_.celdas)
            if (celda.dia != 0) dias_.insert(celda.dia);
        for (const Choque& choque : BuscarChoques(solucion_.celdas))
            choques_.insert({choque.tipo, choque.quien, choque.dia, choque.hora, choque.marco});

        grupos_.push_back({"Profesores", "Profesor", "p", Incidencia::ChoqueProfesor,
                           Titulares(carpeta, "PROFT", "NOMBRE", solucion_.celdas, &CeldaSoluc::prof)});
        grupos_.push_back({"Grupos", "Grupo", "g", Incidencia::ChoqueGrupo,
                           Titulares(carpeta, "GRUPOST", "DESCRIP", solucion_.celdas, &CeldaSoluc::grupo)});
        grupos_.push_back({"Aulas", "Aula", "a", Incidencia::ChoqueAula,
                           Titulares(carpeta, "AULAT", "NOMBRE", solucion_.celdas, &CeldaSoluc::aula)});
    }

    std::string pagina()
    {
        PaginaHtml pagina("Horarios");
        pagina.parrafo("Horario de SOLUC con las tablas de trabajo, " + FechaHoraActual() + ". " +
                       std::to_string(solucion_.celdas.size()) + " celdas.");
        for (const Grupo& grupo : grupos_) {
            std::string indice = "<p><b>" + EscaparHtml(grupo.titulo) + ":</b> ";
            for (std::size_t i = 0; i < grupo.titulares.size(); ++i)
                indice += std::string(i ? " · " : "") + "<a href=\"#" + grupo.prefijo + std::to_string(i + 1) +
                          "\">" + EscaparHtml(AnsiAUtf8(grupo.titulares[i].codigo)) + "</a>";
            pagina.marcado(indice + "</p>");
        }
        for (const Grupo& grupo : grupos_)
            for (std::size_t i = 0; i < grupo.titulares.size(); ++i)
                pagina.marcado(rejilla(grupo, grupo.titulares[i], grupo.prefijo + std::to_string(i + 1)));
        return pagina.terminar();
    }

private:
    struct Grupo {
        std::string titulo, singular, prefijo;
        Incidencia choque;
        std::vector<Titular> titulares;
    };

    std::string leccion(const CeldaSoluc& celda) const
    {
        const auto nombre = nombresAsignaturas_.find(celda.asig);
        std::string html = "<span class=\"codigo\">" + EscaparHtml(AnsiAUtf8(celda.asig)) + "</span>";
        if (nombre != nombresAsignaturas_.end()) html += " " + EscaparHtml(AnsiAUtf8(nombre->second));
        std::string resto;
        for (const std::string* parte : {&celda.grupo, &celda.aula, &celda.prof})
            if (!QuitaBlancos(*parte).empty()) resto += (resto.empty() ? "" : " · ") + AnsiAUtf8(*parte);
        return html + "<br>" + EscaparHtml(resto);
    }

    bool enChoque(const Grupo& grupo, const Titular& titular, const CeldaSoluc& celda) const
    {
        return choques_.count({grupo.choque, titular.codigo, celda.dia, celda.hora, celda.marco}) > 0;
    }

    std::string rejilla(const Grupo& grupo, const Titular& titular, const std::string& id) const
    {
        std::map<std::tuple<std::string, long long, long long>, std::vector<const CeldaSoluc*>> enTramo;
        std::vector<const CeldaSoluc*> fuera;
        for (const CeldaSoluc* celda : titular.celdas) {
            const std::string diho = std::to_string(celda->dia) + std::to_string(celda->hora);
            if (celda->dia != 0 && existentes_.count({diho, celda->marco}))
                enTramo[{celda->marco, celda->hora, celda->dia}].push_back(celda);
            else
                fuera.push_back(celda);
        }

        std::string html = "<div class=\"rejilla\" id=\"" + id + "\">\n<h2>" +
                           EscaparHtml(grupo.singular + " " + AnsiAUtf8(titular.codigo) + " " +
                                       AnsiAUtf8(QuitaBlancos(titular.nombre))) +
                           "</h2>\n<table>\n<tr><th class=\"hora\">Tramo</th>";
        for (long long dia : dias_)
            html += "<th>" + EscaparHtml(NombreDia(dia)) + "</th>";
        html += "</tr>\n";
        for (const Fila& fila : filas_) {
            html += "<tr><th class=\"hora\">" + EscaparHtml(AnsiAUtf8(fila.desde + "-" + fila.hasta)) + "<br>" +
                    EscaparHtml(AnsiAUtf8(fila.texto)) +
                    (filas_.size() > 1 && fila.marco != "0" ? " (marco " + EscaparHtml(AnsiAUtf8(fila.marco)) + ")"
                                                            : "") +
                    "</th>";
            for (long long dia : dias_) {
                const auto celdas = enTramo.find({fila.marco, fila.hora, dia});
                if (celdas == enTramo.end()) {
                    html += "<td></td>";
                    continue;
                }
                const bool choque = enChoque(grupo, titular, *celdas->second.front());
                html += choque ? "<td class=\"choque\"><b>CHOQUE</b><br>" : "<td>";
                for (std::size_t i = 0; i < celdas->second.size(); ++i)
                    html += (i ? "<hr>" : "") + leccion(*celdas->second[i]);
                html += "</td>";
            }
            html += "</tr>\n";
        }
        html += "</table>\n";
        if (!fuera.empty()) {
            html += "<p class=\"aviso\">Sesiones en un tramo que no está en DIASHORAST:</p>\n<ul>\n";
            for (const CeldaSoluc* celda : fuera)
                html += "<li>" + EscaparHtml(NombreDia(celda->dia)) + ", tramo " + std::to_string(celda->hora) +
                        ", marco «" + EscaparHtml(AnsiAUtf8(celda->marco)) + "»" +
                        (enChoque(grupo, titular, *celda) ? " <b>CHOQUE</b>" : "") + ": " + leccion(*celda) +
                        "</li>\n";
            html += "</ul>\n";
        }
        return html + "</div>";
    }

    Solucion solucion_;
    std::vector<Fila> filas_;
    std::set<std::pair<std::string, std::string>> existentes_; // (DIHO, MARCO)
    std::map<std::string, std::string> nombresAsignaturas_;
    std::set<long long> dias_;
    std::set<std::tuple<Incidencia, std::string, long long, long long, std::string>> choques_;
    std::vector<Grupo> grupos_;
};

} // namespace

Solucion LeerSolucion(const fs::path& carpeta)
{
    Solucion solucion;
    Tabla soluc = Tabla::abrir(carpeta, "SOLUC", Acceso::Compartido);
    for (soluc.primero(); !soluc.fin(); soluc.siguiente())
        solucion.celdas.push_back({Texto(soluc, "PROF"), Texto(soluc, "ASIG"), Texto(soluc, "TAREA"),
                                   Texto(soluc, "CODGRUPO"), Texto(soluc, "AULA"), Texto(soluc, "CCONCIERTO"),
                                   Izquierda(Texto(soluc, "MARCO"), 1), soluc.entero("DIA"),
                                   soluc.entero("HORA")});
    solucion.borradas = soluc.numBorrados();
    soluc.cerrar();
    return solucion;
}

std::vector<Choque> BuscarChoques(const std::vector<CeldaSoluc>& celdas)
{
    std::map<std::tuple<Incidencia, std::string, long long, long long, std::string>, std::size_t> ocupados;
    for (const CeldaSoluc& celda : celdas) {
        if (celda.dia == 0) continue;
        ++ocupados[{Incidencia::ChoqueProfesor, celda.prof, celda.dia, celda.hora, celda.marco}];
        if (!QuitaBlancos(celda.grupo).empty())
            ++ocupados[{Incidencia::ChoqueGrupo, celda.grupo, celda.dia, celda.hora, celda.marco}];
        if (!QuitaBlancos(celda.aula).empty())
            ++ocupados[{Incidencia::ChoqueAula, celda.aula, celda.dia, celda.hora, celda.marco}];
    }
    std::vector<Choque> choques;
    for (const auto& [clave, veces] : ocupados)
        if (veces > 1)
            choques.push_back({std::get<0>(clave), std::get<1>(clave), std::get<2>(clave), std::get<3>(clave),
                               std::get<4>(clave), veces});
    return choques;
}

std::string PaginaHorarios(const fs::path& carpeta)
{
    return Pintor(carpeta).pagina();
}

void EscribirHorarios(const fs::path& carpeta, const fs::path& salida)
{
    EscribirHtml(salida, PaginaHorarios(carpeta));
}
