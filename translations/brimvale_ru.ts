<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="ru">
<context>
    <name>CommandOutcome</name>
    <message>
        <source>the running copy took the command but gave no outcome</source>
        <translation>запущенный экземпляр принял команду, но не сообщил результат</translation>
    </message>
    <message>
        <source>the running copy did not end</source>
        <translation>запущенный экземпляр не завершился</translation>
    </message>
    <message>
        <source>the running copy ended before it finished the command</source>
        <translation>запущенный экземпляр завершился до выполнения команды</translation>
    </message>
    <message>
        <source>the running copy does not answer</source>
        <translation>запущенный экземпляр не отвечает</translation>
    </message>
    <message>
        <source>no running copy could be reached</source>
        <translation>не удалось связаться ни с одним запущенным экземпляром</translation>
    </message>
    <message>
        <source>error %1</source>
        <translation>ошибка %1</translation>
    </message>
    <message>
        <source>removed 1 item from the trash</source>
        <translation>из корзины удалён 1 объект</translation>
    </message>
    <message numerus="yes">
        <source>removed %1 items from the trash</source>
        <translation>
            <numerusform>из корзины удалён %1 объект</numerusform>
            <numerusform>из корзины удалено %1 объекта</numerusform>
            <numerusform>из корзины удалено %1 объектов</numerusform>
        </translation>
    </message>
    <message>
        <source>1 file or folder</source>
        <translation>1 файл или папка</translation>
    </message>
    <message numerus="yes">
        <source>%1 files and folders</source>
        <translation>
            <numerusform>%1 файл или папка</numerusform>
            <numerusform>%1 файла и папки</numerusform>
            <numerusform>%1 файлов и папок</numerusform>
        </translation>
    </message>
    <message>
        <source>, %1 freed</source>
        <translation>, освобождено %1</translation>
    </message>
    <message>
        <source> (%1)</source>
        <translation> (%1)</translation>
    </message>
    <message>
        <source>emptied 1 recent-documents list</source>
        <translation>очищен 1 список недавних документов</translation>
    </message>
    <message numerus="yes">
        <source>emptied %1 recent-documents lists</source>
        <translation>
            <numerusform>очищен %1 список недавних документов</numerusform>
            <numerusform>очищено %1 списка недавних документов</numerusform>
            <numerusform>очищено %1 списков недавних документов</numerusform>
        </translation>
    </message>
    <message>
        <source> (1 entry cleared)</source>
        <translation> (удалена 1 запись)</translation>
    </message>
    <message numerus="yes">
        <source> (%1 entries cleared)</source>
        <translation>
            <numerusform> (удалена %1 запись)</numerusform>
            <numerusform> (удалено %1 записи)</numerusform>
            <numerusform> (удалено %1 записей)</numerusform>
        </translation>
    </message>
    <message>
        <source>left the recent documents as they were</source>
        <translation>недавние документы оставлены без изменений</translation>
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
        <translation>корзина не очищена: на вопрос ответили «Нет»</translation>
    </message>
    <message>
        <source>the empty was stopped before the end; the rest stays in the trash</source>
        <translation>очистка остановлена до завершения; остальное осталось в корзине</translation>
    </message>
    <message>
        <source>an empty was already under way; the trash was not emptied</source>
        <translation>очистка уже выполнялась; корзина не очищена</translation>
    </message>
    <message>
        <source>the program ended before it emptied the trash</source>
        <translation>программа завершилась до очистки корзины</translation>
    </message>
    <message>
        <source>1 item could not be deleted</source>
        <translation>не удалось удалить 1 объект</translation>
    </message>
    <message numerus="yes">
        <source>%1 items could not be deleted</source>
        <translation>
            <numerusform>не удалось удалить %1 объект</numerusform>
            <numerusform>не удалось удалить %1 объекта</numerusform>
            <numerusform>не удалось удалить %1 объектов</numerusform>
        </translation>
    </message>
    <message>
        <source>could not delete %1</source>
        <translation>не удалось удалить %1</translation>
    </message>
    <message>
        <source>the recent documents were not cleared: the program was ending</source>
        <translation>недавние документы не очищены: программа завершала работу</translation>
    </message>
    <message numerus="yes">
        <source>%1 recent-documents lists could not be cleared</source>
        <translation>
            <numerusform>не удалось очистить %1 список недавних документов</numerusform>
            <numerusform>не удалось очистить %1 списка недавних документов</numerusform>
            <numerusform>не удалось очистить %1 списков недавних документов</numerusform>
        </translation>
    </message>
    <message>
        <source>could not clear %1</source>
        <translation>не удалось очистить %1</translation>
    </message>
</context>
<context>
    <name>EmptyTrash</name>
    <message>
        <source>Empty Trash</source>
        <translation>Очистить корзину</translation>
    </message>
    <message>
        <source>Deleting items: %1 done</source>
        <translation>Удаление объектов: готово %1</translation>
    </message>
    <message>
        <source>Deleting items: %1 of %2</source>
        <translation>Удаление объектов: %1 из %2</translation>
    </message>
    <message>
        <source>Are you sure you want to permanently delete all items in the trash?</source>
        <translation>Окончательно удалить все объекты из корзины?</translation>
    </message>
    <message>
        <source>Are you sure you want to permanently delete the 1 item in the trash?</source>
        <translation>Окончательно удалить единственный объект из корзины?</translation>
    </message>
    <message numerus="yes">
        <source>Are you sure you want to permanently delete all %1 items in the trash?</source>
        <translation>
            <numerusform>Окончательно удалить %1 объект из корзины?</numerusform>
            <numerusform>Окончательно удалить все %1 объекта из корзины?</numerusform>
            <numerusform>Окончательно удалить все %1 объектов из корзины?</numerusform>
        </translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Отмена</translation>
    </message>
    <message>
        <source>Stopping after the current item...</source>
        <translation>Остановка после текущего объекта…</translation>
    </message>
    <message>
        <source>1 item could not be deleted.</source>
        <translation>Не удалось удалить 1 объект.</translation>
    </message>
    <message numerus="yes">
        <source>%1 items could not be deleted.</source>
        <translation>
            <numerusform>Не удалось удалить %1 объект.</numerusform>
            <numerusform>Не удалось удалить %1 объекта.</numerusform>
            <numerusform>Не удалось удалить %1 объектов.</numerusform>
        </translation>
    </message>
    <message>
        <source>Some files could not be deleted.</source>
        <translation>Не удалось удалить некоторые файлы.</translation>
    </message>
    <message>
        <source>error %1</source>
        <translation>ошибка %1</translation>
    </message>
    <message>
        <source>1 file or folder removed</source>
        <translation>Удалён 1 файл или папка</translation>
    </message>
    <message numerus="yes">
        <source>%1 files and folders removed</source>
        <translation>
            <numerusform>Удалён %1 файл или папка</numerusform>
            <numerusform>Удалено %1 файла и папки</numerusform>
            <numerusform>Удалено %1 файлов и папок</numerusform>
        </translation>
    </message>
    <message>
        <source>, %1 freed</source>
        <translation>, освобождено %1</translation>
    </message>
    <message>
        <source>Are you sure you want to permanently delete the 1 item in the trash, a folder, with everything in it?</source>
        <translation>Окончательно удалить единственный объект из корзины — папку со всем её содержимым?</translation>
    </message>
</context>
<context>
    <name>ErrorReport</name>
    <message>
        <source>Unknown error</source>
        <translation>Неизвестная ошибка</translation>
    </message>
    <message>
        <source>Invalid variant operation</source>
        <translation>Недопустимая операция с вариантом</translation>
    </message>
    <message>
        <source>Invalid variant type conversion</source>
        <translation>Недопустимое преобразование типа варианта</translation>
    </message>
</context>
<context>
    <name>LinuxShell</name>
    <message>
        <source>Trash emptied</source>
        <translation>Корзина очищена</translation>
    </message>
</context>
<context>
    <name>MessageBox</name>
    <message>
        <source>OK</source>
        <translation>ОК</translation>
    </message>
</context>
<context>
    <name>TAboutBox</name>
    <message>
        <source>About Brimvale</source>
        <translation>О программе Brimvale</translation>
    </message>
    <message>
        <source>Version Information</source>
        <translation>Сведения о версии</translation>
    </message>
    <message>
        <source>Version:                2.0</source>
        <translation>Версия:                2.0</translation>
    </message>
    <message>
        <source>Build Date:            June 14, 2004</source>
        <translation>Дата сборки:        14 июня 2004 г.</translation>
    </message>
    <message>
        <source>Support Information</source>
        <translation>Поддержка</translation>
    </message>
    <message>
        <source>Web site:</source>
        <translation>Веб-сайт:</translation>
    </message>
    <message>
        <source>E-mail:</source>
        <translation>Эл. почта:</translation>
    </message>
    <message>
        <source>&amp;Read Me</source>
        <translation>&amp;Прочтите</translation>
    </message>
    <message>
        <source>&amp;Close</source>
        <translation>&amp;Закрыть</translation>
    </message>
</context>
<context>
    <name>TSpinEdit</name>
    <message>
        <source>Minutes</source>
        <translation>Минуты</translation>
    </message>
    <message>
        <source>Minutes between cleans, 1 to 99</source>
        <translation>Минуты между очистками, от 1 до 99</translation>
    </message>
    <message>
        <source>Up</source>
        <translation>Больше</translation>
    </message>
    <message>
        <source>Down</source>
        <translation>Меньше</translation>
    </message>
</context>
<context>
    <name>TTitleBar</name>
    <message>
        <source>Minimise</source>
        <translation>Свернуть</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Закрыть</translation>
    </message>
</context>
<context>
    <name>TfrmBrimvale</name>
    <message>
        <source>Empty Documents Menu</source>
        <translation>Очистить список документов</translation>
    </message>
    <message>
        <source>Empty Recycling Bin</source>
        <translation>Очистить корзину</translation>
    </message>
    <message>
        <source>No Confirmation</source>
        <translation>Без подтверждения</translation>
    </message>
    <message>
        <source>No Progress Dialog</source>
        <translation>Без окна прогресса</translation>
    </message>
    <message>
        <source>No Sound</source>
        <translation>Без звука</translation>
    </message>
    <message>
        <source>When to empty selected items::</source>
        <translation>Когда очищать выбранное:</translation>
    </message>
    <message>
        <source>Double-click of system tray icon</source>
        <translation>Двойной щелчок по значку</translation>
    </message>
    <message>
        <source>Every:</source>
        <translation>Раз в</translation>
    </message>
    <message>
        <source>minute(s)</source>
        <translation>мин.</translation>
    </message>
    <message>
        <source>&amp;Okay</source>
        <translation>&amp;ОК</translation>
    </message>
    <message>
        <source>&amp;Cancel</source>
        <translation>О&amp;тмена</translation>
    </message>
    <message>
        <source>Apply</source>
        <translation>Принять</translation>
    </message>
    <message>
        <source>&amp;File</source>
        <translation>&amp;Файл</translation>
    </message>
    <message>
        <source>Empty Recent &amp;Docs</source>
        <translation>Очистить &amp;недавние документы</translation>
    </message>
    <message>
        <source>Empty &amp;Recycling Bin</source>
        <translation>Очистить &amp;корзину</translation>
    </message>
    <message>
        <source>Empty &amp;Both</source>
        <translation>Очистить &amp;всё</translation>
    </message>
    <message>
        <source>E&amp;xit</source>
        <translation>В&amp;ыход</translation>
    </message>
    <message>
        <source>&amp;Help</source>
        <translation>&amp;Справка</translation>
    </message>
    <message>
        <source>&amp;About</source>
        <translation>&amp;О программе</translation>
    </message>
    <message>
        <source>&amp;Options</source>
        <translation>&amp;Параметры</translation>
    </message>
    <message>
        <source>Already Empty</source>
        <translation>Корзина уже пуста</translation>
    </message>
</context>
</TS>
