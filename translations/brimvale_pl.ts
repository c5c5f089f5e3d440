<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="pl">
<context>
    <name>CommandOutcome</name>
    <message>
        <source>the running copy took the command but gave no outcome</source>
        <translation>uruchomiona instancja przyjęła polecenie, ale nie podała wyniku</translation>
    </message>
    <message>
        <source>the running copy did not end</source>
        <translation>uruchomiona instancja nie zakończyła działania</translation>
    </message>
    <message>
        <source>the running copy ended before it finished the command</source>
        <translation>uruchomiona instancja zakończyła działanie przed wykonaniem polecenia</translation>
    </message>
    <message>
        <source>the running copy does not answer</source>
        <translation>uruchomiona instancja nie odpowiada</translation>
    </message>
    <message>
        <source>no running copy could be reached</source>
        <translation>nie można połączyć się z żadną uruchomioną instancją</translation>
    </message>
    <message>
        <source>error %1</source>
        <translation>błąd %1</translation>
    </message>
    <message>
        <source>removed 1 item from the trash</source>
        <translation>usunięto 1 element z kosza</translation>
    </message>
    <message numerus="yes">
        <source>removed %1 items from the trash</source>
        <translation>
            <numerusform>usunięto %1 element z kosza</numerusform>
            <numerusform>usunięto %1 elementy z kosza</numerusform>
            <numerusform>usunięto %1 elementów z kosza</numerusform>
        </translation>
    </message>
    <message>
        <source>1 file or folder</source>
        <translation>1 plik lub katalog</translation>
    </message>
    <message numerus="yes">
        <source>%1 files and folders</source>
        <translation>
            <numerusform>%1 plik lub katalog</numerusform>
            <numerusform>%1 pliki i katalogi</numerusform>
            <numerusform>%1 plików i katalogów</numerusform>
        </translation>
    </message>
    <message>
        <source>, %1 freed</source>
        <translation>, zwolniono %1</translation>
    </message>
    <message>
        <source> (%1)</source>
        <translation> (%1)</translation>
    </message>
    <message>
        <source>emptied 1 recent-documents list</source>
        <translation>wyczyszczono 1 listę ostatnich dokumentów</translation>
    </message>
    <message numerus="yes">
        <source>emptied %1 recent-documents lists</source>
        <translation>
            <numerusform>wyczyszczono %1 listę ostatnich dokumentów</numerusform>
            <numerusform>wyczyszczono %1 listy ostatnich dokumentów</numerusform>
            <numerusform>wyczyszczono %1 list ostatnich dokumentów</numerusform>
        </translation>
    </message>
    <message>
        <source> (1 entry cleared)</source>
        <translation> (usunięto 1 wpis)</translation>
    </message>
    <message numerus="yes">
        <source> (%1 entries cleared)</source>
        <translation>
            <numerusform> (usunięto %1 wpis)</numerusform>
            <numerusform> (usunięto %1 wpisy)</numerusform>
            <numerusform> (usunięto %1 wpisów)</numerusform>
        </translation>
    </message>
    <message>
        <source>left the recent documents as they were</source>
        <translation>ostatnie dokumenty pozostawiono bez zmian</translation>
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
        <translation>kosz nie został opróżniony: na pytanie odpowiedziano Nie</translation>
    </message>
    <message>
        <source>the empty was stopped before the end; the rest stays in the trash</source>
        <translation>opróżnianie zatrzymano przed końcem; reszta pozostaje w koszu</translation>
    </message>
    <message>
        <source>an empty was already under way; the trash was not emptied</source>
        <translation>opróżnianie już trwało; kosz nie został opróżniony</translation>
    </message>
    <message>
        <source>the program ended before it emptied the trash</source>
        <translation>program zakończył działanie przed opróżnieniem kosza</translation>
    </message>
    <message>
        <source>1 item could not be deleted</source>
        <translation>nie można usunąć 1 elementu</translation>
    </message>
    <message numerus="yes">
        <source>%1 items could not be deleted</source>
        <translation>
            <numerusform>nie można usunąć %1 elementu</numerusform>
            <numerusform>nie można usunąć %1 elementów</numerusform>
            <numerusform>nie można usunąć %1 elementów</numerusform>
        </translation>
    </message>
    <message>
        <source>could not delete %1</source>
        <translation>nie można usunąć %1</translation>
    </message>
    <message>
        <source>the recent documents were not cleared: the program was ending</source>
        <translation>ostatnie dokumenty nie zostały wyczyszczone: program kończył działanie</translation>
    </message>
    <message numerus="yes">
        <source>%1 recent-documents lists could not be cleared</source>
        <translation>
            <numerusform>nie można wyczyścić %1 listy ostatnich dokumentów</numerusform>
            <numerusform>nie można wyczyścić %1 list ostatnich dokumentów</numerusform>
            <numerusform>nie można wyczyścić %1 list ostatnich dokumentów</numerusform>
        </translation>
    </message>
    <message>
        <source>could not clear %1</source>
        <translation>nie można wyczyścić %1</translation>
    </message>
</context>
<context>
    <name>EmptyTrash</name>
    <message>
        <source>Empty Trash</source>
        <translation>Opróżnij kosz</translation>
    </message>
    <message>
        <source>Deleting items: %1 done</source>
        <translation>Usuwanie elementów: usunięto %1</translation>
    </message>
    <message>
        <source>Deleting items: %1 of %2</source>
        <translation>Usuwanie elementów: %1 z %2</translation>
    </message>
    <message>
        <source>Are you sure you want to permanently delete all items in the trash?</source>
        <translation>Na pewno trwale usunąć wszystkie elementy z kosza?</translation>
    </message>
    <message>
        <source>Are you sure you want to permanently delete the 1 item in the trash?</source>
        <translation>Na pewno trwale usunąć jedyny element z kosza?</translation>
    </message>
    <message numerus="yes">
        <source>Are you sure you want to permanently delete all %1 items in the trash?</source>
        <translation>
            <numerusform>Na pewno trwale usunąć %1 element z kosza?</numerusform>
            <numerusform>Na pewno trwale usunąć wszystkie %1 elementy z kosza?</numerusform>
            <numerusform>Na pewno trwale usunąć wszystkie %1 elementów z kosza?</numerusform>
        </translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Anuluj</translation>
    </message>
    <message>
        <source>Stopping after the current item...</source>
        <translation>Zatrzymywanie po bieżącym elemencie…</translation>
    </message>
    <message>
        <source>1 item could not be deleted.</source>
        <translation>Nie można usunąć 1 elementu.</translation>
    </message>
    <message numerus="yes">
        <source>%1 items could not be deleted.</source>
        <translation>
            <numerusform>Nie można usunąć %1 elementu.</numerusform>
            <numerusform>Nie można usunąć %1 elementów.</numerusform>
            <numerusform>Nie można usunąć %1 elementów.</numerusform>
        </translation>
    </message>
    <message>
        <source>Some files could not be deleted.</source>
        <translation>Nie można usunąć niektórych plików.</translation>
    </message>
    <message>
        <source>error %1</source>
        <translation>błąd %1</translation>
    </message>
    <message>
        <source>1 file or folder removed</source>
        <translation>Usunięto 1 plik lub katalog</translation>
    </message>
    <message numerus="yes">
        <source>%1 files and folders removed</source>
        <translation>
            <numerusform>Usunięto %1 plik lub katalog</numerusform>
            <numerusform>Usunięto %1 pliki i katalogi</numerusform>
            <numerusform>Usunięto %1 plików i katalogów</numerusform>
        </translation>
    </message>
    <message>
        <source>, %1 freed</source>
        <translation>, zwolniono %1</translation>
    </message>
    <message>
        <source>Are you sure you want to permanently delete the 1 item in the trash, a folder, with everything in it?</source>
        <translation>Na pewno trwale usunąć jedyny element z kosza, katalog wraz z całą zawartością?</translation>
    </message>
</context>
<context>
    <name>ErrorReport</name>
    <message>
        <source>Unknown error</source>
        <translation>Nieznany błąd</translation>
    </message>
    <message>
        <source>Invalid variant operation</source>
        <translation>Nieprawidłowa operacja na wariancie</translation>
    </message>
    <message>
        <source>Invalid variant type conversion</source>
        <translation>Nieprawidłowa konwersja typu wariantu</translation>
    </message>
</context>
<context>
    <name>LinuxShell</name>
    <message>
        <source>Trash emptied</source>
        <translation>Kosz opróżniony</translation>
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
        <translation>O programie Brimvale</translation>
    </message>
    <message>
        <source>Version Information</source>
        <translation>Informacje o wersji</translation>
    </message>
    <message>
        <source>Version:                2.0</source>
        <translation>Wersja:                 2.0</translation>
    </message>
    <message>
        <source>Build Date:            June 14, 2004</source>
        <translation>Data kompilacji:     14 czerwca 2004</translation>
    </message>
    <message>
        <source>Support Information</source>
        <translation>Pomoc techniczna</translation>
    </message>
    <message>
        <source>Web site:</source>
        <translation>Strona:</translation>
    </message>
    <message>
        <source>E-mail:</source>
        <translation>E-mail:</translation>
    </message>
    <message>
        <source>&amp;Read Me</source>
        <translation>&amp;Czytaj to</translation>
    </message>
    <message>
        <source>&amp;Close</source>
        <translation>&amp;Zamknij</translation>
    </message>
</context>
<context>
    <name>TSpinEdit</name>
    <message>
        <source>Minutes</source>
        <translation>Minuty</translation>
    </message>
    <message>
        <source>Minutes between cleans, 1 to 99</source>
        <translation>Minuty między czyszczeniami, od 1 do 99</translation>
    </message>
    <message>
        <source>Up</source>
        <translation>Zwiększ</translation>
    </message>
    <message>
        <source>Down</source>
        <translation>Zmniejsz</translation>
    </message>
</context>
<context>
    <name>TTitleBar</name>
    <message>
        <source>Minimise</source>
        <translation>Minimalizuj</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Zamknij</translation>
    </message>
</context>
<context>
    <name>TfrmBrimvale</name>
    <message>
        <source>Empty Documents Menu</source>
        <translation>Wyczyść ostatnie dokumenty</translation>
    </message>
    <message>
        <source>Empty Recycling Bin</source>
        <translation>Opróżnij kosz</translation>
    </message>
    <message>
        <source>No Confirmation</source>
        <translation>Bez potwierdzenia</translation>
    </message>
    <message>
        <source>No Progress Dialog</source>
        <translation>Bez okna postępu</translation>
    </message>
    <message>
        <source>No Sound</source>
        <translation>Bez dźwięku</translation>
    </message>
    <message>
        <source>When to empty selected items::</source>
        <translation>Kiedy opróżniać zaznaczone:</translation>
    </message>
    <message>
        <source>Double-click of system tray icon</source>
        <translation>Podwójne kliknięcie ikony</translation>
    </message>
    <message>
        <source>Every:</source>
        <translation>Co</translation>
    </message>
    <message>
        <source>minute(s)</source>
        <translation>minut(y)</translation>
    </message>
    <message>
        <source>&amp;Okay</source>
        <translation>&amp;OK</translation>
    </message>
    <message>
        <source>&amp;Cancel</source>
        <translation>&amp;Anuluj</translation>
    </message>
    <message>
        <source>Apply</source>
        <translation>Zastosuj</translation>
    </message>
    <message>
        <source>&amp;File</source>
        <translation>&amp;Plik</translation>
    </message>
    <message>
        <source>Empty Recent &amp;Docs</source>
        <translation>Wyczyść ostatnie &amp;dokumenty</translation>
    </message>
    <message>
        <source>Empty &amp;Recycling Bin</source>
        <translation>Opróżnij &amp;kosz</translation>
    </message>
    <message>
        <source>Empty &amp;Both</source>
        <translation>Wyczyść o&amp;ba</translation>
    </message>
    <message>
        <source>E&amp;xit</source>
        <translation>&amp;Zakończ</translation>
    </message>
    <message>
        <source>&amp;Help</source>
        <translation>Pomo&amp;c</translation>
    </message>
    <message>
        <source>&amp;About</source>
        <translation>&amp;O programie</translation>
    </message>
    <message>
        <source>&amp;Options</source>
        <translation>&amp;Opcje</translation>
    </message>
    <message>
        <source>Already Empty</source>
        <translation>Już pusty</translation>
    </message>
</context>
</TS>
