#pragma once
#include <string>
#include <string_view>

// The texts both desktop programs show in their windows and boxes (UTF-8), kept in one place so that
// the two never drift apart. The run's own messages live beside the run that shows them.

// The caption of every plain message box and the program's title.
inline constexpr const char* kTituloAplicacion = "TransZentarPlanif";

// The main window.
namespace TextosPrincipal {
inline constexpr const char* kTitulo = "Exportar e importar datos entre Quintara y Planificación (OTUR)";
inline constexpr const char* kExportar = "Transformar datos desde Planificación hacia Quintara ";
inline constexpr const char* kImportar = "Transformar datos desde Quintara hacia (Séneca) Planificación";
inline constexpr const char* kOk = "OK";
inline constexpr const char* kSalir = "&Salir";
inline constexpr const char* kAyuda = "F1 AYUDA";
inline constexpr const char* kVersion = "TransQuintaraPlanificación para QN17 V-1.2";
} // namespace TextosPrincipal

// The message boxes and file dialogs of a run.
namespace TextosCajas {
// The boxes' standard buttons, as the Qt program's Spanish translation names them.
inline constexpr const char* kAceptar = "&Aceptar";
inline constexpr const char* kCancelar = "&Cancelar";
inline constexpr const char* kReintentar = "&Reintentar";
// The buttons of the final message that open the run's report and timetable pictures.
inline constexpr const char* kVerInforme = "Ver informe";
inline constexpr const char* kVerHorarios = "Ver horarios";
inline constexpr const char* kDialogoSeneca = "Archivo XML de SÉNECA";
inline constexpr const char* kDialogoPlanificacion = "Archivo XML de PLANIFICACIÓN";
inline constexpr const char* kFiltroXml = "*.xml";
inline constexpr const char* kAbandono =
    "La ventana del programa que inició TransZentarPlanif se ha cerrado: el traspaso se interrumpe.";
// The box shown when the result code cannot be written to Quintara.ini, and its way out.
inline constexpr const char* kTerminarSinDejarlo = "&Terminar sin dejarlo";

inline std::string ResultadoNoDejado(const std::string& ini)
{
    return "No se puede dejar el resultado del traspaso en " + ini +
           ".\nEl modo integrado necesita poder escribir en la carpeta del programa: instale "
           "TransZentarPlanif en una carpeta con permiso de escritura, o dé ese permiso.";
}
} // namespace TextosCajas

// The level and course window (its caption and questions are in TextosCursos).
namespace TextosVentanaCursos {
inline constexpr const char* kCabecera = "ASIGNACIÓN DE NIVELES Y CURSOS";
inline constexpr const char* kColumnas[] = {"CÓD.SÉNECA", "ESTUDIOS", "NIVEL", "CURSO"};
inline constexpr const char* kTituloIncidencia = "INCIDENCIAS EN EL TRASPASO";
inline constexpr const char* kTextoIncidencia =
    "Se ha detectado que falta por indicar algún NIVEL  o CURSO. Complete el/los datos que falten, para poder "
    "concluir el proceso, antes de Salir.";
inline constexpr const char* kImportante = "¡ IMPORTANTE !";
inline constexpr const char* kEjemplosNiveles =
    "Ejemplos de Niveles: BCT=Bach.C.T., BHC=Bach.Hum., BT=Bach.Tecnol., LS=Leng.Signos, GAD=Gest.Admin., "
    "EDSO=ESO Diversificación, etc...";
inline constexpr const char* kExplicacion[] = {
    "Las Abreviaturas de sus Grupos (Unidades), se formarán, en función del NIVEL y CURSO, del siguiente modo: ",
    "Por ejemplo, NIVEL=ESO y CURSO=1 daría como resultado",
    "Abreviatura del Grupo = ESO1A",
    "y así secuencialmente para el resto de Grupos del mismo NIVEL y CURSO, ESO1B, ESO1C.",
    kEjemplosNiveles,
    "Luego es de vital IMPORTANCIA que para cada NIVEL sus 5 Primeros caracteres sean DISTINTOS."};
inline constexpr const char* kOk = "&OK";
inline constexpr const char* kSalidaForzada = "Forzar Salida Sin Terminar Proceso ";
inline constexpr const char* kAvisoSalida = "¡ Atención ! Si fuerza la Salida, los Datos recogidos serán INCOHERENTES.";

// The navigator's buttons, in their order: glyph and hint.
struct BotonNavegador {
    const char* glifo;
    const char* indicacion;
};
inline constexpr BotonNavegador kNavegador[] = {
    {"|◀", "Primero"}, {"◀◀", "Página anterior"}, {"◀", "Anterior"}, {"▶", "Siguiente"},
    {"▶▶", "Página siguiente"}, {"▶|", "Último"}, {"✎", "Editar"}, {"✔", "Grabar"},
    {"✘", "Cancelar"}, {"↻", "Refrescar"}};
} // namespace TextosVentanaCursos

// The time-frame window (its caption and instructions are in TextosPlantillas).
namespace TextosVentanaMarcos {
inline constexpr const char* kMarcos = "MARCOS";
inline constexpr const char* kHoras = "HORAS";
inline constexpr const char* kContinuar = "&Continuar";
// How the frames are chosen by keyboard, below the hint about the mouse.
inline constexpr const char* kComoSeleccionarTeclado =
    "Con el teclado: las flechas ↑ ↓ muestran cada marco; Espacio o Intro lo eligen, y otra pulsación lo "
    "deja; Tab pasa a Continuar y Alt+C continúa.";
} // namespace TextosVentanaMarcos

// Help topics, as the windows' help contexts name them: 1 the main window and the export, 3 the
// time-frame window; 0 is the contents page. The import and the level and course window have topics
// of their own.
namespace TemaAyuda {
inline constexpr int Contenido = 0;
inline constexpr int Principal = 1;
inline constexpr int Marcos = 3;
inline constexpr int Importar = 4;
inline constexpr int Cursos = 5;
} // namespace TemaAyuda

// The page of a help topic inside the help folder ("ayuda"), with its section where it has one.
constexpr std::string_view PaginaAyuda(int tema)
{
    switch (tema) {
    case TemaAyuda::Principal:
        return "exportar.html";
    case TemaAyuda::Marcos:
        return "marcos.html";
    case TemaAyuda::Importar:
        return "importar.html";
    case TemaAyuda::Cursos:
        return "exportar.html#cursos";
    default:
        return "indice.html";
    }
}
