#pragma once
#include <windows.h>

#include <functional>

// The program's message loops: the main one and those of its modal windows, with the keyboard of
// dialogs everywhere (Tab, Enter for the default button, Alt with the underlined letter) and F1.

// Handles a keyboard message for the program's window in front: F1 opens that window's help page, the
// other dialog keys go to the window's controls. False when the message is to be dispatched as usual.
bool TratarTeclado(MSG& mensaje);

// Runs the thread's messages until the main loop's end is asked for; returns the program's status.
int BuclePrincipal();

// Shows ventana modally over dueno (disabled meanwhile) and runs the messages until terminado() is true
// or the window is gone. A request to end the program met on the way is left for the main loop.
void BucleModal(HWND ventana, HWND dueno, const std::function<bool()>& terminado);

// Opens the help page of the topic in the user's browser: the page in the "ayuda" folder beside the
// program or, when the program lies without it, the copy built into the program (written into the user's
// temporary folder); says so in a box when neither can be had.
void AbrirAyuda(int tema);
// The help topic of a window of the program: the main window's own (its run's while one runs), the
// level and course window's, the time-frame window's; a box takes its owner's.
int TemaDeVentana(HWND ventana);
// Sets the help topic of the main window.
void FijarTemaAyuda(HWND ventana, int tema);
