// Under an X server (xvfb-run): the program started as the timetable product starts it, with a
// direction and the id of a window of another process, lives inside that window, follows its size,
// takes the focus when clicked, centres its boxes on that window, and, however it closes, ends its
// process (the caller waits for it) leaving the result code in Quintara.ini.
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <xcb/xcb.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <set>

namespace {

template <typename T> using Respuesta = std::unique_ptr<T, decltype(&std::free)>;

class ServidorX {
public:
    ServidorX() : conexion_(xcb_connect(nullptr, nullptr)) {}
    ~ServidorX() { xcb_disconnect(conexion_); }
    bool valido() const { return !xcb_connection_has_error(conexion_); }

    std::vector<xcb_window_t> hijos(xcb_window_t ventana) const
    {
        Respuesta<xcb_query_tree_reply_t> arbol(
            xcb_query_tree_reply(conexion_, xcb_query_tree(conexion_, ventana), nullptr), &std::free);
        if (!arbol) return {};
        const xcb_window_t* lista = xcb_query_tree_children(arbol.get());
        return {lista, lista + xcb_query_tree_children_length(arbol.get())};
    }

    // The window's place on the screen.
    QRect enPantalla(xcb_window_t ventana) const
    {
        Respuesta<xcb_translate_coordinates_reply_t> t(
            xcb_translate_coordinates_reply(conexion_, xcb_translate_coordinates(conexion_, ventana, raiz(), 0, 0),
                                            nullptr),
            &std::free);
        return t ? QRect(QPoint(t->dst_x, t->dst_y), tamano(ventana)) : QRect();
    }

    QSize tamano(xcb_window_t ventana) const
    {
        Respuesta<xcb_get_geometry_reply_t> g(
            xcb_get_geometry_reply(conexion_, xcb_get_geometry(conexion_, ventana), nullptr), &std::free);
        return g ? QSize(g->width, g->height) : QSize();
    }

    bool visible(xcb_window_t ventana) const
    {
        Respuesta<xcb_get_window_attributes_reply_t> a(
            xcb_get_window_attributes_reply(conexion_, xcb_get_window_attributes(conexion_, ventana), nullptr),
            &std::free);
        return a && a->map_state == XCB_MAP_STATE_VIEWABLE;
    }

    QString titulo(xcb_window_t ventana) const
    {
        const xcb_atom_t nombre = atomo("_NET_WM_NAME"), utf8 = atomo("UTF8_STRING");
        Respuesta<xcb_get_property_reply_t> p(
            xcb_get_property_reply(conexion_, xcb_get_property(conexion_, 0, ventana, nombre, utf8, 0, 256),
                                   nullptr),
            &std::free);
        if (!p) return {};
        return QString::fromUtf8(static_cast<const char*>(xcb_get_property_value(p.get())),
                                 xcb_get_property_value_length(p.get()));
    }

    // A visible top-level window with that title that was not handled before; popups (the file name's
    // completion list, untitled and so named as the program) are not windows of the run.
    xcb_window_t buscar(const QString& buscado, std::set<xcb_window_t>& atendidas) const
    {
        for (xcb_window_t v : hijos(raiz()))
            if (!atendidas.count(v) && visible(v) && !emergente(v) && titulo(v) == buscado) {
                atendidas.insert(v);
                return v;
            }
        return XCB_NONE;
    }

    bool emergente(xcb_window_t ventana) const
    {
        Respuesta<xcb_get_window_attributes_reply_t> a(
            xcb_get_window_attributes_reply(conexion_, xcb_get_window_attributes(conexion_, ventana), nullptr),
            &std::free);
        return a && a->override_redirect;
    }

    // A key as the window would get it from the keyboard (keysym: Return 0xff0d, Escape 0xff1b; a
    // lower-case letter, a digit or a dot is its own code).
    void tecla(xcb_window_t ventana, uint32_t keysym) const
    {
        for (uint8_t tipo : {uint8_t(XCB_KEY_PRESS), uint8_t(XCB_KEY_RELEASE)}) {
            xcb_key_press_event_t evento{};
            evento.response_type = tipo;
            evento.detail = codigoTecla(keysym);
            evento.root = raiz();
            evento.event = ventana;
            evento.child = XCB_NONE;
            evento.same_screen = 1;
            xcb_send_event(conexion_, 0, ventana, XCB_EVENT_MASK_KEY_PRESS | XCB_EVENT_MASK_KEY_RELEASE,
                           reinterpret_cast<const char*>(&evento));
        }
        xcb_flush(conexion_);
    }

    void clic(xcb_window_t ventana, int x, int y) const
    {
        for (uint8_t tipo : {uint8_t(XCB_BUTTON_PRESS), uint8_t(XCB_BUTTON_RELEASE)}) {
            xcb_button_press_event_t evento{};
            evento.response_type = tipo;
            evento.detail = 1;
            evento.root = raiz();
            evento.event = ventana;
            evento.event_x = static_cast<int16_t>(x);
            evento.event_y = static_cast<int16_t>(y);
            evento.same_screen = 1;
            xcb_send_event(conexion_, 0, ventana, XCB_EVENT_MASK_BUTTON_PRESS | XCB_EVENT_MASK_BUTTON_RELEASE,
                           reinterpret_cast<const char*>(&evento));
        }
        xcb_flush(conexion_);
    }

    void enfocar(xcb_window_t ventana) const
    {
        xcb_set_input_focus(conexion_, XCB_INPUT_FOCUS_POINTER_ROOT, ventana, XCB_CURRENT_TIME);
        xcb_flush(conexion_);
    }

    xcb_window_t foco() const
    {
        Respuesta<xcb_get_input_focus_reply_t> f(
            xcb_get_input_focus_reply(conexion_, xcb_get_input_focus(conexion_), nullptr), &std::free);
        return f ? f->focus : XCB_NONE;
    }

private:
    xcb_window_t raiz() const { return xcb_setup_roots_iterator(xcb_get_setup(conexion_)).data->root; }

    xcb_atom_t atomo(const char* nombre) const
    {
        Respuesta<xcb_intern_atom_reply_t> a(
            xcb_intern_atom_reply(conexion_, xcb_intern_atom(conexion_, 0, uint16_t(strlen(nombre)), nombre),
                                  nullptr),
            &std::free);
        return a ? a->atom : XCB_NONE;
    }

    uint8_t codigoTecla(uint32_t keysym) const
    {
        const xcb_setup_t* setup = xcb_get_setup(conexion_);
        const int cuantas = setup->max_keycode - setup->min_keycode + 1;
        Respuesta<xcb_get_keyboard_mapping_reply_t> mapa(
            xcb_get_keyboard_mapping_reply(
                conexion_, xcb_get_keyboard_mapping(conexion_, setup->min_keycode, uint8_t(cuantas)), nullptr),
            &std::free);
        if (!mapa) return 0;
        const xcb_keysym_t* simbolos = xcb_get_keyboard_mapping_keysyms(mapa.get());
        for (int i = 0; i < cuantas * mapa->keysyms_per_keycode; ++i)
            if (simbolos[i] == keysym) return uint8_t(setup->min_keycode + i / mapa->keysyms_per_keycode);
        return 0;
    }

    xcb_connection_t* conexion_;
};

// Generous: a loaded machine may be slow to start the program and show its windows.
constexpr int kEspera = 60000;
constexpr uint32_t kReturn = 0xff0d;
constexpr uint32_t kEscape = 0xff1b;
constexpr uint32_t kTab = 0xff09;
constexpr uint32_t kEspacio = 0x20;

// One window of a run, found by its title, and the keys the user presses in it.
struct Paso {
    QString titulo;
    std::vector<uint32_t> teclas;
};

// A file name typed into the file dialog (which starts in the folder of the file), then Return.
std::vector<uint32_t> Teclear(const QString& nombre)
{
    std::vector<uint32_t> teclas;
    for (QChar c : nombre)
        teclas.push_back(c.unicode());
    teclas.push_back(kReturn);
    return teclas;
}

const QString kTitulo = "TransZentarPlanif";

} // namespace

class PruebaX11 : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void exportarIncrustadoSinFichero();
    void salir();
    void importacionCompleta();
    void salidaForzada();
    void archivoIniNoEscribible();
    void cierreDeLaVentanaDelLlamador();

private:
    xcb_window_t arrancar(const QString& direccion);
    xcb_window_t hijoUnico() const;
    void esperarIncrustada();
    void responder(const std::vector<Paso>& pasos);
    void pulsarSalir(QSize llamador = QSize(700, 320));
    void esperarFin(const QString& codigo, int estado = 0);
    QString transformado() const;
    QString trabajo() const { return carpeta_->filePath("QTEMP"); }

    std::unique_ptr<ServidorX> x_;
    std::unique_ptr<QTemporaryDir> carpeta_;
    QProcess padre_, programa_;
    xcb_window_t idPadre_ = XCB_NONE;
    std::set<xcb_window_t> atendidas_; // the windows of the run already answered
    xcb_window_t ultima_ = XCB_NONE;
};

void PruebaX11::initTestCase()
{
    const char* falta = nullptr;
    if (qEnvironmentVariableIsEmpty("DISPLAY")) {
        falta = "Sin servidor X (hace falta xvfb-run): prueba omitida.";
    } else {
        x_ = std::make_unique<ServidorX>();
        if (!x_->valido()) falta = "No se puede abrir la pantalla X: prueba omitida.";
    }
    if (!falta) return;
    // scripts/install-deps installs Xvfb: in CI a test that cannot run fails instead of being skipped.
    if (qgetenv("CI") == "true") QFAIL(falta);
    QSKIP(falta);
}

void PruebaX11::init()
{
    // The program is copied so that its Quintara.ini lands in a folder of this test.
    carpeta_ = std::make_unique<QTemporaryDir>();
    atendidas_.clear();
    QVERIFY(QFile::copy(PROGRAMA, carpeta_->filePath("transzentarplanif")));
    QVERIFY(QFile::copy(DIR_BIN "/SENEMATERIAS.DBF", carpeta_->filePath("SENEMATERIAS.DBF")));
    QVERIFY(QDir(carpeta_->path()).mkpath("QTEMP/seneca"));
    for (const char* nombre : {"seneca.xml", "planificacion.xml"})
        QVERIFY(QFile::copy(EJEMPLOS "/centro-ejemplo/" + QString(nombre), trabajo() + "/seneca/" + nombre));
    // An earlier run left a success: no way of ending may let the caller read it again.
    QFile ini(carpeta_->filePath("Quintara.ini"));
    QVERIFY(ini.open(QIODevice::WriteOnly));
    ini.write("[Transformadores]\nTransformado=1\n");
}

void PruebaX11::cleanup()
{
    for (QProcess* proceso : {&programa_, &padre_})
        if (proceso->state() != QProcess::NotRunning) {
            proceso->kill();
            proceso->waitForFinished();
        }
}

xcb_window_t PruebaX11::arrancar(const QString& direccion)
{
    padre_.start(VENTANA_PADRE, {});
    if (!padre_.waitForReadyRead(kEspera)) return XCB_NONE;
    const QString id = QString::fromLatin1(padre_.readLine()).trimmed();
    idPadre_ = id.toUInt(nullptr, 16);

    QProcessEnvironment entorno = QProcessEnvironment::systemEnvironment();
    entorno.insert("QTEMP", trabajo());
    entorno.insert("QT_QPA_PLATFORM", "xcb");
    entorno.insert("XDG_CONFIG_HOME", carpeta_->filePath("config"));
    programa_.setProcessEnvironment(entorno);
    programa_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    programa_.start(carpeta_->filePath("transzentarplanif"), {direccion, id});
    return idPadre_;
}

xcb_window_t PruebaX11::hijoUnico() const
{
    const auto hijos = x_->hijos(idPadre_);
    return hijos.size() == 1 && x_->visible(hijos.front()) ? hijos.front() : XCB_NONE;
}

QString PruebaX11::transformado() const
{
    QFile ini(carpeta_->filePath("Quintara.ini"));
    if (!ini.open(QIODevice::ReadOnly)) return "(sin Quintara.ini)";
    return QString::fromUtf8(ini.readAll());
}

void PruebaX11::esperarIncrustada()
{
    QVERIFY2(QTest::qWaitFor([&] { return hijoUnico() != XCB_NONE; }, kEspera), "la ventana no se incrustó");
}

void PruebaX11::responder(const std::vector<Paso>& pasos)
{
    // The boxes and dialogs are centred on the caller's window, not on the screen.
    const QPoint centro = x_->enPantalla(idPadre_).center();
    for (const Paso& paso : pasos) {
        xcb_window_t caja = XCB_NONE;
        QVERIFY2(
            QTest::qWaitFor([&] { return (caja = x_->buscar(paso.titulo, atendidas_)) != XCB_NONE; }, kEspera),
            qPrintable("no apareció " + paso.titulo));
        // Centred, unless that would put its top or left off the screen.
        const QRect lugar = x_->enPantalla(caja);
        QRect esperado(QPoint(), lugar.size());
        esperado.moveCenter(centro);
        esperado.moveTopLeft({std::max(0, esperado.left()), std::max(0, esperado.top())});
        const QPoint desvio = lugar.topLeft() - esperado.topLeft();
        QVERIFY2(desvio.manhattanLength() <= 4,
                 qPrintable(paso.titulo + QString(" no está centrada: %1,%2").arg(desvio.x()).arg(desvio.y())));
        // The keys go where the program has put the focus: wait until that is the new window.
        QVERIFY2(QTest::qWaitFor([&] { return x_->foco() == caja; }, kEspera),
                 qPrintable("no recibió el foco " + paso.titulo));
        for (uint32_t tecla : paso.teclas)
            x_->tecla(caja, tecla);
        ultima_ = caja;
    }
}

void PruebaX11::pulsarSalir(QSize llamador)
{
    // "&Salir" lies at 271,32 (89 x 25) of the bottom band (0,168), in the middle of the caller's window.
    x_->clic(hijoUnico(), (llamador.width() - 632) / 2 + 271 + 44, (llamador.height() - 266) / 2 + 168 + 32 + 12);
}

void PruebaX11::esperarFin(const QString& codigo, int estado)
{
    QVERIFY2(programa_.waitForFinished(kEspera), "el proceso no terminó");
    QCOMPARE(programa_.exitStatus(), QProcess::NormalExit);
    QCOMPARE(programa_.exitCode(), estado);
    QCOMPARE(transformado(), "[Transformadores]\nTransformado=" + codigo + "\n");
}

void PruebaX11::exportarIncrustadoSinFichero()
{
    // The run answered as a user would: two messages, the Séneca dialog cancelled, "No existe archivo".
    QVERIFY(arrancar("exportar"));
    esperarIncrustada();
    responder(
        {{kTitulo, {kReturn}}, {kTitulo, {kReturn}}, {"Archivo XML de SÉNECA", {kEscape}}, {kTitulo, {kReturn}}});
    esperarFin("-1");
}

void PruebaX11::salir()
{
    QVERIFY(arrancar("listar"));
    esperarIncrustada();
    const xcb_window_t hijo = hijoUnico();
    QCOMPARE(x_->tamano(hijo), QSize(700, 320));
    padre_.write("tamano 760 340\n");
    QVERIFY(padre_.waitForBytesWritten(kEspera));
    QVERIFY(QTest::qWaitFor([&] { return x_->tamano(hijo) == QSize(760, 340); }, kEspera));

    pulsarSalir(QSize(760, 340));
    esperarFin("0");
}

void PruebaX11::importacionCompleta()
{
    // The working tables of the sample school, and a timetable computed on them.
    const QString seneca = trabajo() + "/seneca/";
    QCOMPARE(QProcess::execute(ORDEN,
                               {"exportar", "--seneca", seneca + "seneca.xml", "--planificacion",
                                seneca + "planificacion.xml", "--dir", trabajo(), "--senematerias",
                                DIR_BIN "/SENEMATERIAS.DBF", "--niveles", EJEMPLOS "/centro-ejemplo/niveles.csv"}),
             0);
    QCOMPARE(QProcess::execute(COLOCAR, {trabajo()}), 0);

    QVERIFY(arrancar("importar"));
    esperarIncrustada();
    responder({{kTitulo, {kReturn}}, {"Archivo XML de SÉNECA", Teclear("seneca.xml")}, {kTitulo, {kReturn}}});
    esperarFin("1");
    QVERIFY(QFile::exists(seneca + "ResultadoZentarseneca.xml"));
}

void PruebaX11::salidaForzada()
{
    // The level dialog by keyboard: Tab leaves the grid for OK; the second time, once more for the
    // forced exit, which ends the program.
    QVERIFY(arrancar("exportar"));
    esperarIncrustada();
    responder({{kTitulo, {kReturn}},
               {kTitulo, {kReturn}},
               {"Archivo XML de SÉNECA", Teclear("seneca.xml")},
               {kTitulo, {kReturn}},
               {"Archivo XML de PLANIFICACIÓN", Teclear("planificacion.xml")},
               {"Asignación de Niveles y Cursos", {kTab, kEspacio}},
               {kTitulo, {kReturn}},
               {"Asignación de Niveles y Cursos", {kTab, kTab, kEspacio}}});
    esperarFin("0");
}

void PruebaX11::archivoIniNoEscribible()
{
    // Quintara.ini cannot be written: the user is told, mends the folder and tries again.
    QVERIFY(arrancar("listar"));
    esperarIncrustada();
    QVERIFY(QFile::remove(carpeta_->filePath("Quintara.ini")));
    QVERIFY(QDir(carpeta_->path()).mkdir("Quintara.ini"));
    pulsarSalir();
    // Return is "Reintentar": the first time the folder is still wrong and the question comes back.
    responder({{kTitulo, {kReturn}}, {kTitulo, {}}});
    QVERIFY(QDir(carpeta_->path()).rmdir("Quintara.ini"));
    x_->tecla(ultima_, kReturn);
    esperarFin("0");
}

void PruebaX11::cierreDeLaVentanaDelLlamador()
{
    QVERIFY(arrancar("listar"));
    esperarIncrustada();
    const xcb_window_t hijo = hijoUnico();

    // A click gives it the keyboard focus, which no window manager does inside another program's window.
    // The program does not take the focus by itself: it starts elsewhere, on the caller's window.
    x_->enfocar(idPadre_);
    QVERIFY(QTest::qWaitFor([&] { return x_->foco() == idPadre_; }, kEspera));
    x_->clic(hijo, 5, 5);
    QVERIFY(QTest::qWaitFor([&] { return x_->foco() == hijo; }, kEspera));

    padre_.write("cerrar\n");
    QVERIFY(padre_.waitForBytesWritten(kEspera));
    esperarFin("0");
}

QTEST_GUILESS_MAIN(PruebaX11)
#include "Prueba_x11.moc"
