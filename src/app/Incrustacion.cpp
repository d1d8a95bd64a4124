/*
 * Attaches the main window inside another program's X11 window, given that window's id, and keeps
 * it matched to it. incrustar checks that the id names a window and asks X for that window's
 * structure events. It then reparents the widget's native window under it and installs two
 * filters: the native filter follows the host's resizes and its destruction, and the Qt filter
 * hands the keyboard focus over on a click. Without an xcb connection, or in the class for
 * platforms without X11, incrustar throws Error instead.
 */
#include "app/Incrustacion.h"

#include "base/Error.h"
#include "comun/ModoIntegrado.h"

#include <QCoreApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QWidget>
#include <QWindow>
#include <xcb/xcb.h>

#include <cstdlib>

namespace {

// Null when there is no application object or the platform is not xcb; callers treat null as "no
// X11 server".
xcb_connection_t* ConexionX11()
{
    auto* x11 = qApp ? qApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    return x11 ? x11->connection() : nullptr;
}

} // namespace

IncrustacionX11::~IncrustacionX11()
{
    // id_ is set only once incrustar has got past every check, so a failed or never-made
    // attachment has no native filter to remove.
    if (id_) QCoreApplication::instance()->removeNativeEventFilter(this);
}

void IncrustacionX11::incrustar(QWidget& ventana, quint32 id)
{
    xcb_connection_t* conexion = ConexionX11();
    if (!conexion)
        throw Error("No se puede incrustar la ventana en la ventana " + IdentificadorHex(id) +
                    ": el programa no se ejecuta sobre un servidor X11.");

    // The id must name an existing window before anything is attached to it.
    xcb_generic_error_t* fallo = nullptr;
    xcb_get_geometry_reply_t* geometria = xcb_get_geometry_reply(conexion, xcb_get_geometry(conexion, id), &fallo);
    // Only whether a reply came back matters, so the error structure is freed unread; std::free
    // accepts the null it is left at on success.
    std::free(fallo);
    if (!geometria) throw Error(VentanaInexistente(id));
    // The size is copied out before the reply is freed, so that the window can fill the host.
    const QSize tamano(geometria->width, geometria->height);
    std::free(geometria);

    // Our own interest in the caller's window: its resizes and its destruction.
    const uint32_t eventos = XCB_EVENT_MASK_STRUCTURE_NOTIFY;
    xcb_change_window_attributes(conexion, id, XCB_CW_EVENT_MASK, &eventos);
    xcb_flush(conexion);

    // The caller's window stands for the rest of the process: our window lives inside it.
    anfitrion_ = QWindow::fromWinId(id);
    id_ = id;
    ventana_ = &ventana;
    ventana.setWindowFlags(Qt::Window | Qt::FramelessWindowHint);
    ventana.setMinimumSize(0, 0);
    ventana.setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    // Calling winId() forces the native window to exist, so windowHandle() below is not null.
    ventana.winId();
    ventana.windowHandle()->setParent(anfitrion_);
    ventana.windowHandle()->installEventFilter(this);
    ventana.setGeometry(0, 0, tamano.width(), tamano.height());
    QCoreApplication::instance()->installNativeEventFilter(this);
}

bool IncrustacionX11::nativeEventFilter(const QByteArray& tipo, void* mensaje, qintptr*)
{
    if (tipo != "xcb_generic_event_t" || !ventana_) return false;
    const auto* evento = static_cast<xcb_generic_event_t*>(mensaje);
    // The high bit only marks events sent by another client, so it is cleared before the type is
    // compared.
    switch (evento->response_type & ~0x80) {
    case XCB_CONFIGURE_NOTIFY: {
        const auto* cambio = static_cast<const xcb_configure_notify_event_t*>(mensaje);
        // With only the host's own structure mask, an event equal to the window is a change of the
        // host itself, not of a window inside it.
        if (cambio->window == id_ && cambio->event == id_) ventana_->resize(cambio->width, cambio->height);
        break;
    }
    case XCB_DESTROY_NOTIFY: {
        const auto* destruida = static_cast<const xcb_destroy_notify_event_t*>(mensaje);
        if (destruida->window == id_) {
            // The host is gone, so no further native events are looked at; removing the filter
            // again in the destructor does no harm.
            QCoreApplication::instance()->removeNativeEventFilter(this);
            emit anfitrionCerrado();
        }
        break;
    }
    default:
        break;
    }
    return false;
}

bool IncrustacionX11::eventFilter(QObject* objeto, QEvent* evento)
{
    if (evento->type() == QEvent::MouseButtonPress && ventana_ && objeto == ventana_->windowHandle()) {
        if (xcb_connection_t* conexion = ConexionX11()) {
            // The focus goes straight to our native window; XCB_INPUT_FOCUS_PARENT sends it back
            // to the parent if our window stops being viewable.
            xcb_set_input_focus(conexion, XCB_INPUT_FOCUS_PARENT, static_cast<xcb_window_t>(ventana_->winId()),
                                XCB_CURRENT_TIME);
            xcb_flush(conexion);
        }
    }
    // Never swallows the click: it still reaches the window after the focus change.
    return Incrustacion::eventFilter(objeto, evento);
}

void IncrustacionNoDisponible::incrustar(QWidget&, quint32 id)
{
    throw Error("No se puede incrustar la ventana en la ventana " + IdentificadorHex(id) +
                ": el modo integrado necesita un servidor X11.");
}
