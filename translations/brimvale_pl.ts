<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="pl">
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
