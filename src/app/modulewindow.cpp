/*
 * Module main window whose close handling only passes the event on to QMainWindow.
 */
#include "app/modulewindow.h"

#include <QCloseEvent>

ModuleWindow::ModuleWindow(QWidget *parent) : QMainWindow(parent)
{
}

void ModuleWindow::closeEvent(QCloseEvent *event)
{
    QMainWindow::closeEvent(event);
}
