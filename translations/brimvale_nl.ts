<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="nl">
<context>
    <name>CommandOutcome</name>
    <message>
        <source>the running copy took the command but gave no outcome</source>
        <translation>de actieve instantie heeft de opdracht aangenomen, maar geen resultaat gemeld</translation>
    </message>
    <message>
        <source>the running copy did not end</source>
        <translation>de actieve instantie is niet afgesloten</translation>
    </message>
    <message>
        <source>the running copy ended before it finished the command</source>
        <translation>de actieve instantie is afgesloten voordat de opdracht klaar was</translation>
    </message>
    <message>
        <source>the running copy does not answer</source>
        <translation>de actieve instantie reageert niet</translation>
    </message>
    <message>
        <source>no running copy could be reached</source>
        <translation>geen actieve instantie bereikbaar</translation>
    </message>
    <message>
        <source>error %1</source>
        <translation>fout %1</translation>
    </message>
    <message>
        <source>removed 1 item from the trash</source>
        <translation>1 item uit de prullenbak verwijderd</translation>
    </message>
    <message numerus="yes">
        <source>removed %1 items from the trash</source>
        <translation>
            <numerusform>%1 item uit de prullenbak verwijderd</numerusform>
            <numerusform>%1 items uit de prullenbak verwijderd</numerusform>
        </translation>
    </message>
    <message>
        <source>1 file or folder</source>
        <translation>1 bestand of map</translation>
    </message>
    <message numerus="yes">
        <source>%1 files and folders</source>
        <translation>
            <numerusform>%1 bestand of map</numerusform>
            <numerusform>%1 bestanden en mappen</numerusform>
        </translation>
    </message>
    <message>
        <source>, %1 freed</source>
        <translation>, %1 vrijgemaakt</translation>
    </message>
    <message>
        <source> (%1)</source>
        <translation> (%1)</translation>
    </message>
    <message>
        <source>emptied 1 recent-documents list</source>
        <translation>1 lijst met recente documenten gewist</translation>
    </message>
    <message numerus="yes">
        <source>emptied %1 recent-documents lists</source>
        <translation>
            <numerusform>%1 lijst met recente documenten gewist</numerusform>
            <numerusform>%1 lijsten met recente documenten gewist</numerusform>
        </translation>
    </message>
    <message>
        <source> (1 entry cleared)</source>
        <translation> (1 vermelding gewist)</translation>
    </message>
    <message numerus="yes">
        <source> (%1 entries cleared)</source>
        <translation>
            <numerusform> (%1 vermelding gewist)</numerusform>
            <numerusform> (%1 vermeldingen gewist)</numerusform>
        </translation>
    </message>
    <message>
        <source>left the recent documents as they were</source>
        <translation>recente documenten ongewijzigd gelaten</translation>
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
        <translation>de prullenbak is niet geleegd: op de vraag is Nee geantwoord</translation>
    </message>
    <message>
        <source>the empty was stopped before the end; the rest stays in the trash</source>
        <translation>het legen is voortijdig gestopt; de rest blijft in de prullenbak</translation>
    </message>
    <message>
        <source>an empty was already under way; the trash was not emptied</source>
        <translation>de prullenbak werd al geleegd; hij is niet opnieuw geleegd</translation>
    </message>
    <message>
        <source>the program ended before it emptied the trash</source>
        <translation>het programma is afgesloten voordat de prullenbak was geleegd</translation>
    </message>
    <message>
        <source>1 item could not be deleted</source>
        <translation>1 item kon niet worden verwijderd</translation>
    </message>
    <message numerus="yes">
        <source>%1 items could not be deleted</source>
        <translation>
            <numerusform>%1 item kon niet worden verwijderd</numerusform>
            <numerusform>%1 items konden niet worden verwijderd</numerusform>
        </translation>
    </message>
    <message>
        <source>could not delete %1</source>
        <translation>verwijderen mislukt: %1</translation>
    </message>
    <message>
        <source>the recent documents were not cleared: the program was ending</source>
        <translation>de recente documenten zijn niet gewist: het programma werd afgesloten</translation>
    </message>
    <message numerus="yes">
        <source>%1 recent-documents lists could not be cleared</source>
        <translation>
            <numerusform>%1 lijst met recente documenten kon niet worden gewist</numerusform>
            <numerusform>%1 lijsten met recente documenten konden niet worden gewist</numerusform>
        </translation>
    </message>
    <message>
        <source>could not clear %1</source>
        <translation>wissen mislukt: %1</translation>
    </message>
</context>
<context>
    <name>EmptyTrash</name>
    <message>
        <source>Empty Trash</source>
        <translation>Prullenbak legen</translation>
    </message>
    <message>
        <source>Deleting items: %1 done</source>
        <translation>Items verwijderen: %1 klaar</translation>
    </message>
    <message>
        <source>Deleting items: %1 of %2</source>
        <translation>Items verwijderen: %1 van %2</translation>
    </message>
    <message>
        <source>Are you sure you want to permanently delete all items in the trash?</source>
        <translation>Weet u zeker dat u alle items in de prullenbak definitief wilt verwijderen?</translation>
    </message>
    <message>
        <source>Are you sure you want to permanently delete the 1 item in the trash?</source>
        <translation>Weet u zeker dat u het ene item in de prullenbak definitief wilt verwijderen?</translation>
    </message>
    <message numerus="yes">
        <source>Are you sure you want to permanently delete all %1 items in the trash?</source>
        <translation>
            <numerusform>Weet u zeker dat u %1 item in de prullenbak definitief wilt verwijderen?</numerusform>
            <numerusform>Weet u zeker dat u alle %1 items in de prullenbak definitief wilt verwijderen?</numerusform>
        </translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Annuleren</translation>
    </message>
    <message>
        <source>Stopping after the current item...</source>
        <translation>Stoppen na het huidige item…</translation>
    </message>
    <message>
        <source>1 item could not be deleted.</source>
        <translation>1 item kon niet worden verwijderd.</translation>
    </message>
    <message numerus="yes">
        <source>%1 items could not be deleted.</source>
        <translation>
            <numerusform>%1 item kon niet worden verwijderd.</numerusform>
            <numerusform>%1 items konden niet worden verwijderd.</numerusform>
        </translation>
    </message>
    <message>
        <source>Some files could not be deleted.</source>
        <translation>Sommige bestanden konden niet worden verwijderd.</translation>
    </message>
    <message>
        <source>error %1</source>
        <translation>fout %1</translation>
    </message>
    <message>
        <source>1 file or folder removed</source>
        <translation>1 bestand of map verwijderd</translation>
    </message>
    <message numerus="yes">
        <source>%1 files and folders removed</source>
        <translation>
            <numerusform>%1 bestand of map verwijderd</numerusform>
            <numerusform>%1 bestanden en mappen verwijderd</numerusform>
        </translation>
    </message>
    <message>
        <source>, %1 freed</source>
        <translation>, %1 vrijgemaakt</translation>
    </message>
    <message>
        <source>Are you sure you want to permanently delete the 1 item in the trash, a folder, with everything in it?</source>
        <translation>Weet u zeker dat u het ene item in de prullenbak, een map, met alles erin definitief wilt verwijderen?</translation>
    </message>
</context>
<context>
    <name>ErrorReport</name>
    <message>
        <source>Unknown error</source>
        <translation>Onbekende fout</translation>
    </message>
    <message>
        <source>Invalid variant operation</source>
        <translation>Ongeldige variantbewerking</translation>
    </message>
    <message>
        <source>Invalid variant type conversion</source>
        <translation>Ongeldige conversie van varianttype</translation>
    </message>
</context>
<context>
    <name>LinuxShell</name>
    <message>
        <source>Trash emptied</source>
        <translation>Prullenbak geleegd</translation>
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
        <translation>Over Brimvale</translation>
    </message>
    <message>
        <source>Version Information</source>
        <translation>Versie-informatie</translation>
    </message>
    <message>
        <source>Version:                2.0</source>
        <translation>Versie:                 2.0</translation>
    </message>
    <message>
        <source>Build Date:            June 14, 2004</source>
        <translation>Builddatum:          14 juni 2004</translation>
    </message>
    <message>
        <source>Support Information</source>
        <translation>Ondersteuning</translation>
    </message>
    <message>
        <source>Web site:</source>
        <translation>Website:</translation>
    </message>
    <message>
        <source>E-mail:</source>
        <translation>E-mail:</translation>
    </message>
    <message>
        <source>&amp;Read Me</source>
        <translation>&amp;Leesmij</translation>
    </message>
    <message>
        <source>&amp;Close</source>
        <translation>&amp;Sluiten</translation>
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
        <translation>Minuten tussen twee schoonmaakbeurten, 1 tot 99</translation>
    </message>
    <message>
        <source>Up</source>
        <translation>Omhoog</translation>
    </message>
    <message>
        <source>Down</source>
        <translation>Omlaag</translation>
    </message>
</context>
<context>
    <name>TTitleBar</name>
    <message>
        <source>Minimise</source>
        <translation>Minimaliseren</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Sluiten</translation>
    </message>
</context>
<context>
    <name>TfrmBrimvale</name>
    <message>
        <source>Empty Documents Menu</source>
        <translation>Recente documenten wissen</translation>
    </message>
    <message>
        <source>Empty Recycling Bin</source>
        <translation>Prullenbak legen</translation>
    </message>
    <message>
        <source>No Confirmation</source>
        <translation>Geen bevestiging</translation>
    </message>
    <message>
        <source>No Progress Dialog</source>
        <translation>Geen voortgangsvenster</translation>
    </message>
    <message>
        <source>No Sound</source>
        <translation>Geen geluid</translation>
    </message>
    <message>
        <source>When to empty selected items::</source>
        <translation>Wanneer de selectie legen:</translation>
    </message>
    <message>
        <source>Double-click of system tray icon</source>
        <translation>Dubbelklik op het pictogram</translation>
    </message>
    <message>
        <source>Every:</source>
        <translation>Elke</translation>
    </message>
    <message>
        <source>minute(s)</source>
        <translation>minuten</translation>
    </message>
    <message>
        <source>&amp;Okay</source>
        <translation>&amp;OK</translation>
    </message>
    <message>
        <source>&amp;Cancel</source>
        <translation>&amp;Afbreken</translation>
    </message>
    <message>
        <source>Apply</source>
        <translation>Pas toe</translation>
    </message>
    <message>
        <source>&amp;File</source>
        <translation>&amp;Bestand</translation>
    </message>
    <message>
        <source>Empty Recent &amp;Docs</source>
        <translation>&amp;Recente documenten wissen</translation>
    </message>
    <message>
        <source>Empty &amp;Recycling Bin</source>
        <translation>&amp;Prullenbak legen</translation>
    </message>
    <message>
        <source>Empty &amp;Both</source>
        <translation>&amp;Beide legen</translation>
    </message>
    <message>
        <source>E&amp;xit</source>
        <translation>&amp;Afsluiten</translation>
    </message>
    <message>
        <source>&amp;Help</source>
        <translation>&amp;Help</translation>
    </message>
    <message>
        <source>&amp;About</source>
        <translation>&amp;Over</translation>
    </message>
    <message>
        <source>&amp;Options</source>
        <translation>&amp;Opties</translation>
    </message>
    <message>
        <source>Already Empty</source>
        <translation>Al leeg</translation>
    </message>
</context>
</TS>
