<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="it">
<context>
    <name>CommandOutcome</name>
    <message>
        <source>the running copy took the command but gave no outcome</source>
        <translation>l’istanza in esecuzione ha accettato il comando, ma non ha comunicato l’esito</translation>
    </message>
    <message>
        <source>the running copy did not end</source>
        <translation>l’istanza in esecuzione non è terminata</translation>
    </message>
    <message>
        <source>the running copy ended before it finished the command</source>
        <translation>l’istanza in esecuzione è terminata prima di completare il comando</translation>
    </message>
    <message>
        <source>the running copy does not answer</source>
        <translation>l’istanza in esecuzione non risponde</translation>
    </message>
    <message>
        <source>no running copy could be reached</source>
        <translation>impossibile contattare un’istanza in esecuzione</translation>
    </message>
    <message>
        <source>error %1</source>
        <translation>errore %1</translation>
    </message>
    <message>
        <source>removed 1 item from the trash</source>
        <translation>rimosso 1 elemento dal cestino</translation>
    </message>
    <message numerus="yes">
        <source>removed %1 items from the trash</source>
        <translation>
            <numerusform>rimosso %1 elemento dal cestino</numerusform>
            <numerusform>rimossi %1 elementi dal cestino</numerusform>
        </translation>
    </message>
    <message>
        <source>1 file or folder</source>
        <translation>1 file o cartella</translation>
    </message>
    <message numerus="yes">
        <source>%1 files and folders</source>
        <translation>
            <numerusform>%1 file o cartella</numerusform>
            <numerusform>%1 file e cartelle</numerusform>
        </translation>
    </message>
    <message>
        <source>, %1 freed</source>
        <translation>, %1 liberati</translation>
    </message>
    <message>
        <source> (%1)</source>
        <translation> (%1)</translation>
    </message>
    <message>
        <source>emptied 1 recent-documents list</source>
        <translation>svuotato 1 elenco dei documenti recenti</translation>
    </message>
    <message numerus="yes">
        <source>emptied %1 recent-documents lists</source>
        <translation>
            <numerusform>svuotato %1 elenco dei documenti recenti</numerusform>
            <numerusform>svuotati %1 elenchi dei documenti recenti</numerusform>
        </translation>
    </message>
    <message>
        <source> (1 entry cleared)</source>
        <translation> (1 voce cancellata)</translation>
    </message>
    <message numerus="yes">
        <source> (%1 entries cleared)</source>
        <translation>
            <numerusform> (%1 voce cancellata)</numerusform>
            <numerusform> (%1 voci cancellate)</numerusform>
        </translation>
    </message>
    <message>
        <source>left the recent documents as they were</source>
        <translation>documenti recenti lasciati invariati</translation>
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
        <translation>il cestino non è stato svuotato: alla domanda è stato risposto No</translation>
    </message>
    <message>
        <source>the empty was stopped before the end; the rest stays in the trash</source>
        <translation>lo svuotamento è stato interrotto prima della fine; il resto rimane nel cestino</translation>
    </message>
    <message>
        <source>an empty was already under way; the trash was not emptied</source>
        <translation>uno svuotamento era già in corso; il cestino non è stato svuotato</translation>
    </message>
    <message>
        <source>the program ended before it emptied the trash</source>
        <translation>il programma è terminato prima di svuotare il cestino</translation>
    </message>
    <message>
        <source>1 item could not be deleted</source>
        <translation>impossibile eliminare 1 elemento</translation>
    </message>
    <message numerus="yes">
        <source>%1 items could not be deleted</source>
        <translation>
            <numerusform>impossibile eliminare %1 elemento</numerusform>
            <numerusform>impossibile eliminare %1 elementi</numerusform>
        </translation>
    </message>
    <message>
        <source>could not delete %1</source>
        <translation>impossibile eliminare %1</translation>
    </message>
    <message>
        <source>the recent documents were not cleared: the program was ending</source>
        <translation>i documenti recenti non sono stati cancellati: il programma stava terminando</translation>
    </message>
    <message numerus="yes">
        <source>%1 recent-documents lists could not be cleared</source>
        <translation>
            <numerusform>impossibile svuotare %1 elenco dei documenti recenti</numerusform>
            <numerusform>impossibile svuotare %1 elenchi dei documenti recenti</numerusform>
        </translation>
    </message>
    <message>
        <source>could not clear %1</source>
        <translation>impossibile svuotare %1</translation>
    </message>
</context>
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
    <message>
        <source>1 file or folder removed</source>
        <translation>1 file o cartella rimosso</translation>
    </message>
    <message numerus="yes">
        <source>%1 files and folders removed</source>
        <translation>
            <numerusform>%1 file o cartella rimosso</numerusform>
            <numerusform>%1 file e cartelle rimossi</numerusform>
        </translation>
    </message>
    <message>
        <source>, %1 freed</source>
        <translation>, %1 liberati</translation>
    </message>
    <message>
        <source>Are you sure you want to permanently delete the 1 item in the trash, a folder, with everything in it?</source>
        <translation>Eliminare definitivamente l’unico elemento nel cestino, una cartella, con tutto il suo contenuto?</translation>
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
    <name>TTitleBar</name>
    <message>
        <source>Minimise</source>
        <translation>Minimizza</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Chiudi</translation>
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
