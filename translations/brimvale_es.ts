<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="es">
<context>
    <name>CommandOutcome</name>
    <message>
        <source>the running copy took the command but gave no outcome</source>
        <translation>la instancia en ejecución aceptó la orden, pero no informó del resultado</translation>
    </message>
    <message>
        <source>the running copy did not end</source>
        <translation>la instancia en ejecución no terminó</translation>
    </message>
    <message>
        <source>the running copy ended before it finished the command</source>
        <translation>la instancia en ejecución terminó antes de completar la orden</translation>
    </message>
    <message>
        <source>the running copy does not answer</source>
        <translation>la instancia en ejecución no responde</translation>
    </message>
    <message>
        <source>no running copy could be reached</source>
        <translation>no se pudo contactar con ninguna instancia en ejecución</translation>
    </message>
    <message>
        <source>error %1</source>
        <translation>error %1</translation>
    </message>
    <message>
        <source>removed 1 item from the trash</source>
        <translation>se eliminó 1 elemento de la papelera</translation>
    </message>
    <message numerus="yes">
        <source>removed %1 items from the trash</source>
        <translation>
            <numerusform>se eliminó %1 elemento de la papelera</numerusform>
            <numerusform>se eliminaron %1 elementos de la papelera</numerusform>
        </translation>
    </message>
    <message>
        <source>1 file or folder</source>
        <translation>1 archivo o carpeta</translation>
    </message>
    <message numerus="yes">
        <source>%1 files and folders</source>
        <translation>
            <numerusform>%1 archivo o carpeta</numerusform>
            <numerusform>%1 archivos y carpetas</numerusform>
        </translation>
    </message>
    <message>
        <source>, %1 freed</source>
        <translation>, %1 liberados</translation>
    </message>
    <message>
        <source> (%1)</source>
        <translation> (%1)</translation>
    </message>
    <message>
        <source>emptied 1 recent-documents list</source>
        <translation>se vació 1 lista de documentos recientes</translation>
    </message>
    <message numerus="yes">
        <source>emptied %1 recent-documents lists</source>
        <translation>
            <numerusform>se vació %1 lista de documentos recientes</numerusform>
            <numerusform>se vaciaron %1 listas de documentos recientes</numerusform>
        </translation>
    </message>
    <message>
        <source> (1 entry cleared)</source>
        <translation> (1 entrada borrada)</translation>
    </message>
    <message numerus="yes">
        <source> (%1 entries cleared)</source>
        <translation>
            <numerusform> (%1 entrada borrada)</numerusform>
            <numerusform> (%1 entradas borradas)</numerusform>
        </translation>
    </message>
    <message>
        <source>left the recent documents as they were</source>
        <translation>los documentos recientes quedaron como estaban</translation>
    </message>
    <message>
        <source>; </source>
        <extracomment>Between the trash&apos;s part and the recent documents&apos; part of the summary line.</extracomment>
        <translation>; </translation>
    </message>
    <message>
        <source>.</source>
        <extracomment>Ends the summary line.</extracomment>
        <translation>.</translation>
    </message>
    <message>
        <source>the trash was not emptied: the question was answered No</source>
        <translation>no se vació la papelera: se respondió No a la pregunta</translation>
    </message>
    <message>
        <source>the empty was stopped before the end; the rest stays in the trash</source>
        <translation>el vaciado se detuvo antes de terminar; el resto sigue en la papelera</translation>
    </message>
    <message>
        <source>an empty was already under way; the trash was not emptied</source>
        <translation>ya había un vaciado en curso; no se vació la papelera</translation>
    </message>
    <message>
        <source>the program ended before it emptied the trash</source>
        <translation>el programa terminó antes de vaciar la papelera</translation>
    </message>
    <message>
        <source>1 item could not be deleted</source>
        <translation>no se pudo eliminar 1 elemento</translation>
    </message>
    <message numerus="yes">
        <source>%1 items could not be deleted</source>
        <translation>
            <numerusform>no se pudo eliminar %1 elemento</numerusform>
            <numerusform>no se pudieron eliminar %1 elementos</numerusform>
        </translation>
    </message>
    <message>
        <source>could not delete %1</source>
        <translation>no se pudo eliminar %1</translation>
    </message>
    <message>
        <source>the recent documents were not cleared: the program was ending</source>
        <translation>no se borraron los documentos recientes: el programa estaba terminando</translation>
    </message>
    <message numerus="yes">
        <source>%1 recent-documents lists could not be cleared</source>
        <translation>
            <numerusform>no se pudo vaciar %1 lista de documentos recientes</numerusform>
            <numerusform>no se pudieron vaciar %1 listas de documentos recientes</numerusform>
        </translation>
    </message>
    <message>
        <source>could not clear %1</source>
        <translation>no se pudo vaciar %1</translation>
    </message>
</context>
<context>
    <name>EmptyTrash</name>
    <message>
        <source>Empty Trash</source>
        <translation>Vaciar la papelera</translation>
    </message>
    <message>
        <source>Deleting items: %1 done</source>
        <translation>Eliminando elementos: %1 completados</translation>
    </message>
    <message>
        <source>Deleting items: %1 of %2</source>
        <translation>Eliminando elementos: %1 de %2</translation>
    </message>
    <message>
        <source>Are you sure you want to permanently delete all items in the trash?</source>
        <translation>¿Seguro que quiere eliminar permanentemente todos los elementos de la papelera?</translation>
    </message>
    <message>
        <source>Are you sure you want to permanently delete the 1 item in the trash?</source>
        <translation>¿Seguro que quiere eliminar permanentemente el único elemento de la papelera?</translation>
    </message>
    <message numerus="yes">
        <source>Are you sure you want to permanently delete all %1 items in the trash?</source>
        <translation>
            <numerusform>¿Seguro que quiere eliminar permanentemente %1 elemento de la papelera?</numerusform>
            <numerusform>¿Seguro que quiere eliminar permanentemente los %1 elementos de la papelera?</numerusform>
        </translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Cancelar</translation>
    </message>
    <message>
        <source>Stopping after the current item...</source>
        <translation>Deteniendo tras el elemento actual…</translation>
    </message>
    <message>
        <source>1 item could not be deleted.</source>
        <translation>No se pudo eliminar 1 elemento.</translation>
    </message>
    <message numerus="yes">
        <source>%1 items could not be deleted.</source>
        <translation>
            <numerusform>No se pudo eliminar %1 elemento.</numerusform>
            <numerusform>No se pudieron eliminar %1 elementos.</numerusform>
        </translation>
    </message>
    <message>
        <source>Some files could not be deleted.</source>
        <translation>No se pudieron eliminar algunos archivos.</translation>
    </message>
    <message>
        <source>error %1</source>
        <translation>error %1</translation>
    </message>
    <message>
        <source>1 file or folder removed</source>
        <translation>1 archivo o carpeta eliminado</translation>
    </message>
    <message numerus="yes">
        <source>%1 files and folders removed</source>
        <translation>
            <numerusform>%1 archivo o carpeta eliminado</numerusform>
            <numerusform>%1 archivos y carpetas eliminados</numerusform>
        </translation>
    </message>
    <message>
        <source>, %1 freed</source>
        <translation>, %1 liberados</translation>
    </message>
    <message>
        <source>Are you sure you want to permanently delete the 1 item in the trash, a folder, with everything in it?</source>
        <translation>¿Seguro que quiere eliminar permanentemente el único elemento de la papelera, una carpeta, con todo su contenido?</translation>
    </message>
</context>
<context>
    <name>ErrorReport</name>
    <message>
        <source>Unknown error</source>
        <translation>Error desconocido</translation>
    </message>
    <message>
        <source>Invalid variant operation</source>
        <translation>Operación de variante no válida</translation>
    </message>
    <message>
        <source>Invalid variant type conversion</source>
        <translation>Conversión de tipo de variante no válida</translation>
    </message>
</context>
<context>
    <name>LinuxShell</name>
    <message>
        <source>Trash emptied</source>
        <translation>Papelera vaciada</translation>
    </message>
</context>
<context>
    <name>MessageBox</name>
    <message>
        <source>OK</source>
        <translation>Aceptar</translation>
    </message>
</context>
<context>
    <name>TAboutBox</name>
    <message>
        <source>About Brimvale</source>
        <translation>Acerca de Brimvale</translation>
    </message>
    <message>
        <source>Version Information</source>
        <translation>Información de la versión</translation>
    </message>
    <message>
        <source>Version:                2.0</source>
        <translation>Versión:                2.0</translation>
    </message>
    <message>
        <source>Build Date:            June 14, 2004</source>
        <translation>Compilación:         14 de junio de 2004</translation>
    </message>
    <message>
        <source>Support Information</source>
        <translation>Asistencia</translation>
    </message>
    <message>
        <source>Web site:</source>
        <translation>Sitio web:</translation>
    </message>
    <message>
        <source>E-mail:</source>
        <translation>Correo:</translation>
    </message>
    <message>
        <source>&amp;Read Me</source>
        <translation>&amp;Léame</translation>
    </message>
    <message>
        <source>&amp;Close</source>
        <translation>&amp;Cerrar</translation>
    </message>
</context>
<context>
    <name>TSpinEdit</name>
    <message>
        <source>Minutes</source>
        <translation>Minutos</translation>
    </message>
    <message>
        <source>Minutes between cleans, 1 to 99</source>
        <translation>Minutos entre limpiezas, de 1 a 99</translation>
    </message>
    <message>
        <source>Up</source>
        <translation>Aumentar</translation>
    </message>
    <message>
        <source>Down</source>
        <translation>Disminuir</translation>
    </message>
</context>
<context>
    <name>TTitleBar</name>
    <message>
        <source>Minimise</source>
        <translation>Minimizar</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Cerrar</translation>
    </message>
</context>
<context>
    <name>TfrmBrimvale</name>
    <message>
        <source>Empty Documents Menu</source>
        <translation>Vaciar documentos recientes</translation>
    </message>
    <message>
        <source>Empty Recycling Bin</source>
        <translation>Vaciar la papelera</translation>
    </message>
    <message>
        <source>No Confirmation</source>
        <translation>Sin confirmación</translation>
    </message>
    <message>
        <source>No Progress Dialog</source>
        <translation>Sin ventana de progreso</translation>
    </message>
    <message>
        <source>No Sound</source>
        <translation>Sin sonido</translation>
    </message>
    <message>
        <source>When to empty selected items::</source>
        <translation>Cuándo vaciar lo seleccionado:</translation>
    </message>
    <message>
        <source>Double-click of system tray icon</source>
        <translation>Doble clic en el icono</translation>
    </message>
    <message>
        <source>Every:</source>
        <translation>Cada</translation>
    </message>
    <message>
        <source>minute(s)</source>
        <translation>minuto(s)</translation>
    </message>
    <message>
        <source>&amp;Okay</source>
        <translation>Ace&amp;ptar</translation>
    </message>
    <message>
        <source>&amp;Cancel</source>
        <translation>&amp;Cancelar</translation>
    </message>
    <message>
        <source>Apply</source>
        <translation>Aplicar</translation>
    </message>
    <message>
        <source>&amp;File</source>
        <translation>&amp;Archivo</translation>
    </message>
    <message>
        <source>Empty Recent &amp;Docs</source>
        <translation>Vaciar &amp;documentos recientes</translation>
    </message>
    <message>
        <source>Empty &amp;Recycling Bin</source>
        <translation>Vaciar la &amp;papelera</translation>
    </message>
    <message>
        <source>Empty &amp;Both</source>
        <translation>Vaciar &amp;ambos</translation>
    </message>
    <message>
        <source>E&amp;xit</source>
        <translation>&amp;Salir</translation>
    </message>
    <message>
        <source>&amp;Help</source>
        <translation>Ay&amp;uda</translation>
    </message>
    <message>
        <source>&amp;About</source>
        <translation>Acerca &amp;de</translation>
    </message>
    <message>
        <source>&amp;Options</source>
        <translation>&amp;Opciones</translation>
    </message>
    <message>
        <source>Already Empty</source>
        <translation>Ya está vacía</translation>
    </message>
</context>
</TS>
