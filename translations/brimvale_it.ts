<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="it">
<context>
    <name>EmptyTrash</name>
    <message>
        <source>Empty Trash</source>
        <translation>Svuota cestino</translation>
    </message>
    <message>
        <source>Deleting items: %1 done</source>
        <translation>Eliminazione elementi: %1 completati</translation>
    </message>
    <message>
        <source>Deleting items: %1 of %2</source>
        <translation>Eliminazione elementi: %1 di %2</translation>
    </message>
    <message>
        <source>Are you sure you want to permanently delete all items in the trash?</source>
        <translation>Eliminare definitivamente tutti gli elementi nel cestino?</translation>
    </message>
    <message>
        <source>Are you sure you want to permanently delete the 1 item in the trash?</source>
        <translation>Eliminare definitivamente l’unico elemento nel cestino?</translation>
    </message>
    <message numerus="yes">
        <source>Are you sure you want to permanently delete all %1 items in the trash?</source>
        <translation>
            <numerusform>Eliminare definitivamente %1 elemento nel cestino?</numerusform>
            <numerusform>Eliminare definitivamente tutti i %1 elementi nel cestino?</numerusform>
        </translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Annulla</translation>
    </message>
    <message>
        <source>Stopping after the current item...</source>
        <translation>Arresto dopo l’elemento corrente…</translation>
    </message>
    <message>
        <source>1 item could not be deleted.</source>
        <translation>Impossibile eliminare 1 elemento.</translation>
    </message>
    <message numerus="yes">
        <source>%1 items could not be deleted.</source>
        <translation>
            <numerusform>Impossibile eliminare %1 elemento.</numerusform>
            <numerusform>Impossibile eliminare %1 elementi.</numerusform>
        </translation>
    </message>
    <message>
        <source>Some files could not be deleted.</source>
        <translation>Impossibile eliminare alcuni file.</translation>
    </message>
    <message>
        <source>error %1</source>
        <translation>errore %1</translation>
    </message>
</context>
<context>
    <name>ErrorReport</name>
    <message>
        <source>Unknown error</source>
        <translation>Errore sconosciuto</translation>
    </message>
    <message>
        <source>Invalid variant operation</source>
        <translation>Operazione variant non valida</translation>
    </message>
    <message>
        <source>Invalid variant type conversion</source>
        <translation>Conversione di tipo variant non valida</translation>
    </message>
</context>
<context>
    <name>LinuxShell</name>
    <message>
        <source>Trash emptied</source>
        <translation>Cestino svuotato</translation>
    </message>
</context>
<context>
    <name>MessageBox</name>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
</context>
<context>
    <name>TAboutBox</name>
    <message>
        <source>About Brimvale</source>
        <translation>Informazioni su Brimvale</translation>
    </message>
    <message>
        <source>Version Information</source>
        <translation>Informazioni sulla versione</translation>
    </message>
    <message>
        <source>Version:                2.0</source>
        <translation>Versione:              2.0</translation>
    </message>
    <message>
        <source>Build Date:            June 14, 2004</source>
        <translation>Data build:            14 giugno 2004</translation>
    </message>
    <message>
        <source>Support Information</source>
        <translation>Assistenza</translation>
    </message>
    <message>
        <source>Web site:</source>
        <translation>Sito web:</translation>
    </message>
    <message>
        <source>E-mail:</source>
        <translation>E-mail:</translation>
    </message>
    <message>
        <source>&amp;Read Me</source>
        <translation>&amp;Leggimi</translation>
    </message>
    <message>
        <source>&amp;Close</source>
        <translation>&amp;Chiudi</translation>
    </message>
</context>
<context>
    <name>TSpinEdit</name>
    <message>
        <source>Minutes</source>
        <translation>Minuti</translation>
    </message>
    <message>
        <source>Minutes between cleans, 1 to 99</source>
        <translation>Minuti tra una pulizia e l’altra, da 1 a 99</translation>
    </message>
    <message>
        <source>Up</source>
        <translation>Aumenta</translation>
    </message>
    <message>
        <source>Down</source>
        <translation>Diminuisci</translation>
    </message>
</context>
<context>
    <name>TfrmBrimvale</name>
    <message>
        <source>Empty Documents Menu</source>
        <translation>Svuota documenti recenti</translation>
    </message>
    <message>
        <source>Empty Recycling Bin</source>
        <translation>Svuota cestino</translation>
    </message>
    <message>
        <source>No Confirmation</source>
        <translation>Senza conferma</translation>
    </message>
    <message>
        <source>No Progress Dialog</source>
        <translation>Senza avanzamento</translation>
    </message>
    <message>
        <source>No Sound</source>
        <translation>Senza suono</translation>
    </message>
    <message>
        <source>When to empty selected items::</source>
        <translation>Quando svuotare gli elementi scelti:</translation>
    </message>
    <message>
        <source>Double-click of system tray icon</source>
        <translation>Doppio clic sull’icona</translation>
    </message>
    <message>
        <source>Every:</source>
        <translation>Ogni</translation>
    </message>
    <message>
        <source>minute(s)</source>
        <translation>minuti</translation>
    </message>
    <message>
        <source>&amp;Okay</source>
        <translation>&amp;OK</translation>
    </message>
    <message>
        <source>&amp;Cancel</source>
        <translation>A&amp;nnulla</translation>
    </message>
    <message>
        <source>Apply</source>
        <translation>Applica</translation>
    </message>
    <message>
        <source>&amp;File</source>
        <translation>&amp;File</translation>
    </message>
    <message>
        <source>Empty Recent &amp;Docs</source>
        <translation>Svuota &amp;documenti recenti</translation>
    </message>
    <message>
        <source>Empty &amp;Recycling Bin</source>
        <translation>Svuota &amp;cestino</translation>
    </message>
    <message>
        <source>Empty &amp;Both</source>
        <translation>Svuota entram&amp;bi</translation>
    </message>
    <message>
        <source>E&amp;xit</source>
        <translation>&amp;Esci</translation>
    </message>
    <message>
        <source>&amp;Help</source>
        <translation>&amp;Aiuto</translation>
    </message>
    <message>
        <source>&amp;About</source>
        <translation>&amp;Informazioni</translation>
    </message>
    <message>
        <source>&amp;Options</source>
        <translation>&amp;Opzioni</translation>
    </message>
    <message>
        <source>Already Empty</source>
        <translation>Già vuoto</translation>
    </message>
</context>
</TS>
