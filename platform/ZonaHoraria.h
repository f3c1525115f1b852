#pragma once
// La zona horaria del proceso, leída una sola vez.
//
// Sin la variable TZ, la biblioteca de C vuelve a mirar /etc/localtime en
// cada conversión a hora local, y el motor convierte cada fecha que lee: una
// búsqueda de cuenta costaba así unas diez llamadas al sistema.

namespace zv {

// Si TZ no está puesta y existe /etc/localtime, la pone apuntando a ese
// archivo: la hora local es la misma, pero se lee una vez. Se llama al
// empezar el programa, antes de que haya otros hilos.
void fijarZonaHoraria();

} // namespace zv
