// The lookup engine's option dialogs on a list window: marking options,
// picking one, or picking a line of a text file.
#include "lookup/OpcionesConsulta.h"

#include "lookup/Lib_FrmCons3.h"
#include "platform/Kit.h"
#include "platform/ProtocoloError.h"
#include "platform/Texto1252.h"
#include "startup/ModuloGlobal.h"

#include <QFile>

namespace zv::lookup {

namespace {

QStringList opciones(const QVariantList &Opc) {
  QVariantList lista = Opc;
  if (!Opc.isEmpty()) {
    const QVariant &primera = Opc.first();
    if (primera.typeId() == QMetaType::QVariantList)
      lista = primera.toList();
    else if (primera.typeId() == QMetaType::QStringList)
      lista = QVariant(primera.toStringList()).toList();
  }
  QStringList textos;
  for (const QVariant &v : lista)
    textos << kit::Utilidades::SinNulo(v);
  return textos;
}

// One option of the list: the text shown, whether it starts marked, and the
// length that counts for the window's width.
struct Opcion {
  QString texto;
  bool marcada = false;
  qsizetype largo = 0;
};

// The common set-up of the three dialogs, the rows, the modal episode and the
// unloading; `leer` takes the result before the window goes.
void dialogo(const FabricaLista &fabrica, const QString &Titulo, bool casillas, const QVector<Opcion> &filas,
             const std::function<void(Lib_FrmCons3 &)> &leer) {
  if (!fabrica)
    return;
  std::unique_ptr<Lib_FrmCons3> ventana;
  ignorarFalla([&] { ventana = fabrica(); });
  if (!ventana)
    return;
  Lib_FrmCons3 &w = *ventana;
  ignorarFalla([&] { w.Cargar(); });
  ignorarFalla([&] {
    w.Caption = Titulo;
    w.CmdNueva.Visible = false;
  });
  ignorarFalla([&] {
    w.OrdenarPorLwv = true;
    w.sql.clear();
    w.gConnString.clear();
    w.CampoDevuelto = Titulo;
    w.CheckBoxes = casillas;
    w.ListView1.Checkboxes = casillas;
  });
  ignorarFalla([&] { w.CmbSearch[0].Width = w.ListView1.Width; });
  ignorarFalla([&] {
    w.LimpiarEncabezados();
    w.AgregarEncabezado(Titulo, w.ListView1.Width);
  });
  qsizetype largo = Titulo.size();
  for (const Opcion &o : filas)
    ignorarFalla([&] {
      FilaLista fila;
      fila.Text = o.texto;
      fila.Checked = o.marcada;
      const int i = w.AgregarFila(fila);
      if (w.ListView1.SelectedItem < 0)
        w.SeleccionarFila(i);
      largo = std::max(largo, o.largo);
    });
  ignorarFalla([&] {
    const int pantalla = w.AnchoPantalla();
    const qsizetype ancho = largo * 120;
    w.Redimensionar(ancho < pantalla ? int(ancho) : pantalla, w.Height());
  });
  ignorarFalla([&] { w.MostrarModal(); });
  ignorarFalla([&] { leer(w); });
  ignorarFalla([&] { w.Form_Unload(); });
}

} // namespace

QStringList LineasArchivoConsulta(const QString &texto) {
  QStringList lineas;
  QString actual;
  const qsizetype n = texto.size();
  for (qsizetype i = 0; i < n; ++i) {
    const QChar c = texto.at(i);
    if (c == u'\r') {
      lineas << actual;
      actual.clear();
      if (i + 1 < n && texto.at(i + 1) == u'\n')
        ++i;
    } else {
      actual += c;
    }
  }
  if (!actual.isEmpty())
    lineas << actual;
  return lineas;
}

// A single option is shown like any other: the list that refused to show
// fewer than two left the operator nothing to choose.
QString CheckOpciones(const FabricaLista &fabrica, const QString &Titulo, const QVariantList &Opc,
                      std::optional<QVariantList> &Valores) {
  QVector<Opcion> filas;
  ignorarFalla([&] {
    for (const QString &o : opciones(Opc))
      filas.push_back(Opcion{o.mid(1), o.startsWith(u'1'), o.size()});
  });
  dialogo(fabrica, Titulo, true, filas, [&](Lib_FrmCons3 &w) { Valores = w.Valores; });
  return {};
}

QString MenuOpciones(const FabricaLista &fabrica, const QString &Titulo, const QVariantList &Opc) {
  QVector<Opcion> filas;
  ignorarFalla([&] {
    for (const QString &o : opciones(Opc))
      filas.push_back(Opcion{o, false, o.size()});
  });
  QString elegida;
  dialogo(fabrica, Titulo, false, filas,
          [&](Lib_FrmCons3 &w) { elegida = kit::Utilidades::SinNulo(w.ValorDevuelto); });
  return elegida;
}

QString ConsultaDesdeArchivo(const FabricaLista &fabrica, startup::ModuloGlobal &global, const QString &Titulo,
                             const QString &QueArchivo) {
  if (!startup::ModuloGlobal::ExisteArchivo(QueArchivo)) {
    global.entorno.ui.msgBox(QStringLiteral("No existe el archivo ") + QueArchivo +
                                 QStringLiteral(" que desea consultar consulta "),
                             vb::OKOnly, global.entorno.tituloPorDefecto());
    return {};
  }
  QVector<Opcion> filas;
  // The file is opened as it was tested: without the double quotes that may
  // enclose a path with blanks.
  ignorarFalla([&] {
    QString ruta = QueArchivo;
    ruta.remove(u'"');
    QFile archivo(ruta);
    if (!archivo.open(QIODevice::ReadOnly))
      throw AppError(texto1252::ErrAccesoArchivo, QStringLiteral("Path/File access error"), QStringLiteral("ConsultaDesdeArchivo"));
    for (const QString &linea : LineasArchivoConsulta(texto1252::decodificar(archivo.readAll())))
      filas.push_back(Opcion{linea, false, linea.size()});
  });
  QString elegida;
  dialogo(fabrica, Titulo, false, filas,
          [&](Lib_FrmCons3 &w) { elegida = kit::Utilidades::SinNulo(w.ValorDevuelto); });
  return elegida;
}

} // namespace zv::lookup
