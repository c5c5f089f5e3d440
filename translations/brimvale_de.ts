<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="de">
<context>
    <name>CommandOutcome</name>
    <message>
        <source>the running copy took the command but gave no outcome</source>
        <translation>die laufende Instanz hat den Befehl angenommen, aber kein Ergebnis gemeldet</translation>
    </message>
    <message>
        <source>the running copy did not end</source>
        <translation>die laufende Instanz wurde nicht beendet</translation>
    </message>
    <message>
        <source>the running copy ended before it finished the command</source>
        <translation>die laufende Instanz wurde beendet, bevor sie den Befehl abgeschlossen hat</translation>
    </message>
    <message>
        <source>the running copy does not answer</source>
        <translation>die laufende Instanz antwortet nicht</translation>
    </message>
    <message>
        <source>no running copy could be reached</source>
        <translation>keine laufende Instanz erreichbar</translation>
    </message>
    <message>
        <source>error %1</source>
        <translation>Fehler %1</translation>
    </message>
    <message>
        <source>removed 1 item from the trash</source>
        <translation>1 Objekt aus dem Papierkorb entfernt</translation>
    </message>
    <message numerus="yes">
        <source>removed %1 items from the trash</source>
        <translation>
            <numerusform>%1 Objekt aus dem Papierkorb entfernt</numerusform>
            <numerusform>%1 Objekte aus dem Papierkorb entfernt</numerusform>
        </translation>
    </message>
    <message>
        <source>1 file or folder</source>
        <translation>1 Datei oder Ordner</translation>
    </message>
    <message numerus="yes">
        <source>%1 files and folders</source>
        <translation>
            <numerusform>%1 Datei oder Ordner</numerusform>
            <numerusform>%1 Dateien und Ordner</numerusform>
        </translation>
    </message>
    <message>
        <source>, %1 freed</source>
        <translation>, %1 freigegeben</translation>
    </message>
    <message>
        <source> (%1)</source>
        <translation> (%1)</translation>
    </message>
    <message>
        <source>emptied 1 recent-documents list</source>
        <translation>1 Dokumentenverlauf geleert</translation>
    </message>
    <message numerus="yes">
        <source>emptied %1 recent-documents lists</source>
        <translation>
            <numerusform>%1 Dokumentenverlauf geleert</numerusform>
            <numerusform>%1 Dokumentenverläufe geleert</numerusform>
        </translation>
    </message>
    <message>
        <source> (1 entry cleared)</source>
        <translation> (1 Eintrag entfernt)</translation>
    </message>
    <message numerus="yes">
        <source> (%1 entries cleared)</source>
        <translation>
            <numerusform> (%1 Eintrag entfernt)</numerusform>
            <numerusform> (%1 Einträge entfernt)</numerusform>
        </translation>
    </message>
    <message>
        <source>left the recent documents as they were</source>
        <translation>Dokumentenverlauf unverändert gelassen</translation>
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
        <translation>der Papierkorb wurde nicht geleert: die Frage wurde mit Nein beantwortet</translation>
    </message>
    <message>
        <source>the empty was stopped before the end; the rest stays in the trash</source>
        <translation>das Leeren wurde vorzeitig angehalten; der Rest bleibt im Papierkorb</translation>
    </message>
    <message>
        <source>an empty was already under way; the trash was not emptied</source>
        <translation>ein Leeren war bereits im Gange; der Papierkorb wurde nicht geleert</translation>
    </message>
    <message>
        <source>the program ended before it emptied the trash</source>
        <translation>das Programm wurde beendet, bevor es den Papierkorb geleert hat</translation>
    </message>
    <message>
        <source>1 item could not be deleted</source>
        <translation>1 Objekt konnte nicht gelöscht werden</translation>
    </message>
    <message numerus="yes">
        <source>%1 items could not be deleted</source>
        <translation>
            <numerusform>%1 Objekt konnte nicht gelöscht werden</numerusform>
            <numerusform>%1 Objekte konnten nicht gelöscht werden</numerusform>
        </translation>
    </message>
    <message>
        <source>could not delete %1</source>
        <translation>Löschen nicht möglich: %1</translation>
    </message>
    <message>
        <source>the recent documents were not cleared: the program was ending</source>
        <translation>der Dokumentenverlauf wurde nicht geleert: das Programm wurde gerade beendet</translation>
    </message>
    <message numerus="yes">
        <source>%1 recent-documents lists could not be cleared</source>
        <translation>
            <numerusform>%1 Dokumentenverlauf konnte nicht geleert werden</numerusform>
            <numerusform>%1 Dokumentenverläufe konnten nicht geleert werden</numerusform>
        </translation>
    </message>
    <message>
        <source>could not clear %1</source>
        <translation>Leeren nicht möglich: %1</translation>
    </message>
</context>
<context>
    <name>EmptyTrash</name>
    <message>
        <source>Empty Trash</source>
        <translation>Papierkorb leeren</translation>
    </message>
    <message>
        <source>Deleting items: %1 done</source>
        <translation>Objekte werden gelöscht: %1 erledigt</translation>
    </message>
    <message>
        <source>Deleting items: %1 of %2</source>
        <translation>Objekte werden gelöscht: %1 von %2</translation>
    </message>
    <message>
        <source>Are you sure you want to permanently delete all items in the trash?</source>
        <translation>Sollen wirklich alle Objekte im Papierkorb endgültig gelöscht werden?</translation>
    </message>
    <message>
        <source>Are you sure you want to permanently delete the 1 item in the trash?</source>
        <translation>Soll das eine Objekt im Papierkorb wirklich endgültig gelöscht werden?</translation>
    </message>
    <message numerus="yes">
        <source>Are you sure you want to permanently delete all %1 items in the trash?</source>
        <translation>
            <numerusform>Soll %1 Objekt im Papierkorb wirklich endgültig gelöscht werden?</numerusform>
            <numerusform>Sollen wirklich alle %1 Objekte im Papierkorb endgültig gelöscht werden?</numerusform>
        </translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Abbrechen</translation>
    </message>
    <message>
        <source>Stopping after the current item...</source>
        <translation>Anhalten nach dem aktuellen Objekt …</translation>
    </message>
    <message>
        <source>1 item could not be deleted.</source>
        <translation>1 Objekt konnte nicht gelöscht werden.</translation>
    </message>
    <message numerus="yes">
        <source>%1 items could not be deleted.</source>
        <translation>
            <numerusform>%1 Objekt konnte nicht gelöscht werden.</numerusform>
            <numerusform>%1 Objekte konnten nicht gelöscht werden.</numerusform>
        </translation>
    </message>
    <message>
        <source>Some files could not be deleted.</source>
        <translation>Einige Dateien konnten nicht gelöscht werden.</translation>
    </message>
    <message>
        <source>error %1</source>
        <translation>Fehler %1</translation>
    </message>
    <message>
        <source>1 file or folder removed</source>
        <translation>1 Datei oder Ordner entfernt</translation>
    </message>
    <message numerus="yes">
        <source>%1 files and folders removed</source>
        <translation>
            <numerusform>%1 Datei oder Ordner entfernt</numerusform>
            <numerusform>%1 Dateien und Ordner entfernt</numerusform>
        </translation>
    </message>
    <message>
        <source>, %1 freed</source>
        <translation>, %1 freigegeben</translation>
    </message>
    <message>
        <source>Are you sure you want to permanently delete the 1 item in the trash, a folder, with everything in it?</source>
        <translation>Soll das eine Objekt im Papierkorb, ein Ordner mit seinem gesamten Inhalt, wirklich endgültig gelöscht werden?</translation>
    </message>
</context>
<context>
    <name>ErrorReport</name>
    <message>
        <source>Unknown error</source>
        <translation>Unbekannter Fehler</translation>
    </message>
    <message>
        <source>Invalid variant operation</source>
        <translation>Ungültige Variant-Operation</translation>
    </message>
    <message>
        <source>Invalid variant type conversion</source>
        <translation>Ungültige Variant-Typumwandlung</translation>
    </message>
</context>
<context>
    <name>LinuxShell</name>
    <message>
        <source>Trash emptied</source>
        <translation>Papierkorb geleert</translation>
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
        <translation>Über Brimvale</translation>
    </message>
    <message>
        <source>Version Information</source>
        <translation>Versionsinformationen</translation>
    </message>
    <message>
        <source>Version:                2.0</source>
        <translation>Version:                2.0</translation>
    </message>
    <message>
        <source>Build Date:            June 14, 2004</source>
        <translation>Erstellt am:           14. Juni 2004</translation>
    </message>
    <message>
        <source>Support Information</source>
        <translation>Support-Informationen</translation>
    </message>
    <message>
        <source>Web site:</source>
        <translation>Website:</translation>
    </message>
    <message>
        <source>E-mail:</source>
        <translation>E-Mail:</translation>
    </message>
    <message>
        <source>&amp;Read Me</source>
        <translation>&amp;Liesmich</translation>
    </message>
    <message>
        <source>&amp;Close</source>
        <translation>&amp;Schließen</translation>
    </message>
</context>
<context>
    <name>TSpinEdit</name>
    <message>
        <source>Minutes</source>
        <translation>Minuten</translation>
    </message>
    <message>
        <source>Minutes between cleans, 1 to 99</source>
        <translation>Minuten zwischen zwei Reinigungen, 1 bis 99</translation>
    </message>
    <message>
        <source>Up</source>
        <translation>Erhöhen</translation>
    </message>
    <message>
        <source>Down</source>
        <translation>Verringern</translation>
    </message>
</context>
<context>
    <name>TTitleBar</name>
    <message>
        <source>Minimise</source>
        <translation>Minimieren</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Schließen</translation>
    </message>
</context>
<context>
    <name>TfrmBrimvale</name>
    <message>
        <source>Empty Documents Menu</source>
        <translation>Dokumentenverlauf leeren</translation>
    </message>
    <message>
        <source>Empty Recycling Bin</source>
        <translation>Papierkorb leeren</translation>
    </message>
    <message>
        <source>No Confirmation</source>
        <translation>Ohne Rückfrage</translation>
    </message>
    <message>
        <source>No Progress Dialog</source>
        <translation>Ohne Fortschrittsanzeige</translation>
    </message>
    <message>
        <source>No Sound</source>
        <translation>Ohne Ton</translation>
    </message>
    <message>
        <source>When to empty selected items::</source>
        <translation>Ausgewähltes leeren bei:</translation>
    </message>
    <message>
        <source>Double-click of system tray icon</source>
        <translation>Doppelklick auf Tray-Symbol</translation>
    </message>
    <message>
        <source>Every:</source>
        <translation>Alle</translation>
    </message>
    <message>
        <source>minute(s)</source>
        <translation>Minute(n)</translation>
    </message>
    <message>
        <source>&amp;Okay</source>
        <translation>&amp;OK</translation>
    </message>
    <message>
        <source>&amp;Cancel</source>
        <translation>&amp;Abbruch</translation>
    </message>
    <message>
        <source>Apply</source>
        <translation>Sichern</translation>
    </message>
    <message>
        <source>&amp;File</source>
        <translation>&amp;Datei</translation>
    </message>
    <message>
        <source>Empty Recent &amp;Docs</source>
        <translation>&amp;Dokumentenverlauf leeren</translation>
    </message>
    <message>
        <source>Empty &amp;Recycling Bin</source>
        <translation>&amp;Papierkorb leeren</translation>
    </message>
    <message>
        <source>Empty &amp;Both</source>
        <translation>&amp;Beides leeren</translation>
    </message>
    <message>
        <source>E&amp;xit</source>
        <translation>B&amp;eenden</translation>
    </message>
    <message>
        <source>&amp;Help</source>
        <translation>&amp;Hilfe</translation>
    </message>
    <message>
        <source>&amp;About</source>
        <translation>Ü&amp;ber</translation>
    </message>
    <message>
        <source>&amp;Options</source>
        <translation>E&amp;instellungen</translation>
    </message>
    <message>
        <source>Already Empty</source>
        <translation>Bereits leer</translation>
    </message>
</context>
</TS>
