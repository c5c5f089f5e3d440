<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="fr">
<context>
    <name>CommandOutcome</name>
    <message>
        <source>the running copy took the command but gave no outcome</source>
        <translation>l’instance en cours a accepté la commande sans en donner le résultat</translation>
    </message>
    <message>
        <source>the running copy did not end</source>
        <translation>l’instance en cours ne s’est pas terminée</translation>
    </message>
    <message>
        <source>the running copy ended before it finished the command</source>
        <translation>l’instance en cours s’est terminée avant d’avoir achevé la commande</translation>
    </message>
    <message>
        <source>the running copy does not answer</source>
        <translation>l’instance en cours ne répond pas</translation>
    </message>
    <message>
        <source>no running copy could be reached</source>
        <translation>aucune instance en cours n’a pu être jointe</translation>
    </message>
    <message>
        <source>error %1</source>
        <translation>erreur %1</translation>
    </message>
    <message>
        <source>removed 1 item from the trash</source>
        <translation>1 élément supprimé de la corbeille</translation>
    </message>
    <message numerus="yes">
        <source>removed %1 items from the trash</source>
        <translation>
            <numerusform>%1 élément supprimé de la corbeille</numerusform>
            <numerusform>%1 éléments supprimés de la corbeille</numerusform>
        </translation>
    </message>
    <message>
        <source>1 file or folder</source>
        <translation>1 fichier ou dossier</translation>
    </message>
    <message numerus="yes">
        <source>%1 files and folders</source>
        <translation>
            <numerusform>%1 fichier ou dossier</numerusform>
            <numerusform>%1 fichiers et dossiers</numerusform>
        </translation>
    </message>
    <message>
        <source>, %1 freed</source>
        <translation>, %1 libérés</translation>
    </message>
    <message>
        <source> (%1)</source>
        <translation> (%1)</translation>
    </message>
    <message>
        <source>emptied 1 recent-documents list</source>
        <translation>1 liste de documents récents vidée</translation>
    </message>
    <message numerus="yes">
        <source>emptied %1 recent-documents lists</source>
        <translation>
            <numerusform>%1 liste de documents récents vidée</numerusform>
            <numerusform>%1 listes de documents récents vidées</numerusform>
        </translation>
    </message>
    <message>
        <source> (1 entry cleared)</source>
        <translation> (1 entrée effacée)</translation>
    </message>
    <message numerus="yes">
        <source> (%1 entries cleared)</source>
        <translation>
            <numerusform> (%1 entrée effacée)</numerusform>
            <numerusform> (%1 entrées effacées)</numerusform>
        </translation>
    </message>
    <message>
        <source>left the recent documents as they were</source>
        <translation>documents récents laissés tels quels</translation>
    </message>
    <message>
        <source>; </source>
        <extracomment>Between the trash&apos;s part and the recent documents&apos; part of the summary line.</extracomment>
        <translation> ; </translation>
    </message>
    <message>
        <source>.</source>
        <extracomment>Ends the summary line.</extracomment>
        <translation>.</translation>
    </message>
    <message>
        <source>the trash was not emptied: the question was answered No</source>
        <translation>la corbeille n’a pas été vidée : la réponse à la question a été Non</translation>
    </message>
    <message>
        <source>the empty was stopped before the end; the rest stays in the trash</source>
        <translation>le vidage a été arrêté avant la fin ; le reste demeure dans la corbeille</translation>
    </message>
    <message>
        <source>an empty was already under way; the trash was not emptied</source>
        <translation>un vidage était déjà en cours ; la corbeille n’a pas été vidée</translation>
    </message>
    <message>
        <source>the program ended before it emptied the trash</source>
        <translation>le programme s’est terminé avant d’avoir vidé la corbeille</translation>
    </message>
    <message>
        <source>1 item could not be deleted</source>
        <translation>1 élément n’a pas pu être supprimé</translation>
    </message>
    <message numerus="yes">
        <source>%1 items could not be deleted</source>
        <translation>
            <numerusform>%1 élément n’a pas pu être supprimé</numerusform>
            <numerusform>%1 éléments n’ont pas pu être supprimés</numerusform>
        </translation>
    </message>
    <message>
        <source>could not delete %1</source>
        <translation>impossible de supprimer %1</translation>
    </message>
    <message>
        <source>the recent documents were not cleared: the program was ending</source>
        <translation>les documents récents n’ont pas été effacés : le programme se terminait</translation>
    </message>
    <message numerus="yes">
        <source>%1 recent-documents lists could not be cleared</source>
        <translation>
            <numerusform>%1 liste de documents récents n’a pas pu être vidée</numerusform>
            <numerusform>%1 listes de documents récents n’ont pas pu être vidées</numerusform>
        </translation>
    </message>
    <message>
        <source>could not clear %1</source>
        <translation>impossible de vider %1</translation>
    </message>
</context>
<context>
    <name>EmptyTrash</name>
    <message>
        <source>Empty Trash</source>
        <translation>Vider la corbeille</translation>
    </message>
    <message>
        <source>Deleting items: %1 done</source>
        <translation>Suppression des éléments : %1 supprimé(s)</translation>
    </message>
    <message>
        <source>Deleting items: %1 of %2</source>
        <translation>Suppression des éléments : %1 sur %2</translation>
    </message>
    <message>
        <source>Are you sure you want to permanently delete all items in the trash?</source>
        <translation>Voulez-vous vraiment supprimer définitivement tous les éléments de la corbeille ?</translation>
    </message>
    <message>
        <source>Are you sure you want to permanently delete the 1 item in the trash?</source>
        <translation>Voulez-vous vraiment supprimer définitivement l’unique élément de la corbeille ?</translation>
    </message>
    <message numerus="yes">
        <source>Are you sure you want to permanently delete all %1 items in the trash?</source>
        <translation>
            <numerusform>Voulez-vous vraiment supprimer définitivement %1 élément de la corbeille ?</numerusform>
            <numerusform>Voulez-vous vraiment supprimer définitivement les %1 éléments de la corbeille ?</numerusform>
        </translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Annuler</translation>
    </message>
    <message>
        <source>Stopping after the current item...</source>
        <translation>Arrêt après l’élément en cours…</translation>
    </message>
    <message>
        <source>1 item could not be deleted.</source>
        <translation>1 élément n’a pas pu être supprimé.</translation>
    </message>
    <message numerus="yes">
        <source>%1 items could not be deleted.</source>
        <translation>
            <numerusform>%1 élément n’a pas pu être supprimé.</numerusform>
            <numerusform>%1 éléments n’ont pas pu être supprimés.</numerusform>
        </translation>
    </message>
    <message>
        <source>Some files could not be deleted.</source>
        <translation>Certains fichiers n’ont pas pu être supprimés.</translation>
    </message>
    <message>
        <source>error %1</source>
        <translation>erreur %1</translation>
    </message>
    <message>
        <source>1 file or folder removed</source>
        <translation>1 fichier ou dossier supprimé</translation>
    </message>
    <message numerus="yes">
        <source>%1 files and folders removed</source>
        <translation>
            <numerusform>%1 fichier ou dossier supprimé</numerusform>
            <numerusform>%1 fichiers et dossiers supprimés</numerusform>
        </translation>
    </message>
    <message>
        <source>, %1 freed</source>
        <translation>, %1 libérés</translation>
    </message>
    <message>
        <source>Are you sure you want to permanently delete the 1 item in the trash, a folder, with everything in it?</source>
        <translation>Voulez-vous vraiment supprimer définitivement l’unique élément de la corbeille, un dossier, avec tout son contenu ?</translation>
    </message>
</context>
<context>
    <name>ErrorReport</name>
    <message>
        <source>Unknown error</source>
        <translation>Erreur inconnue</translation>
    </message>
    <message>
        <source>Invalid variant operation</source>
        <translation>Opération de variant non valide</translation>
    </message>
    <message>
        <source>Invalid variant type conversion</source>
        <translation>Conversion de type de variant non valide</translation>
    </message>
</context>
<context>
    <name>LinuxShell</name>
    <message>
        <source>Trash emptied</source>
        <translation>Corbeille vidée</translation>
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
        <translation>À propos de Brimvale</translation>
    </message>
    <message>
        <source>Version Information</source>
        <translation>Informations de version</translation>
    </message>
    <message>
        <source>Version:                2.0</source>
        <translation>Version :               2.0</translation>
    </message>
    <message>
        <source>Build Date:            June 14, 2004</source>
        <translation>Compilé le :          14 juin 2004</translation>
    </message>
    <message>
        <source>Support Information</source>
        <translation>Assistance</translation>
    </message>
    <message>
        <source>Web site:</source>
        <translation>Site web :</translation>
    </message>
    <message>
        <source>E-mail:</source>
        <translation>Courriel :</translation>
    </message>
    <message>
        <source>&amp;Read Me</source>
        <translation>&amp;Lisez-moi</translation>
    </message>
    <message>
        <source>&amp;Close</source>
        <translation>&amp;Fermer</translation>
    </message>
</context>
<context>
    <name>TSpinEdit</name>
    <message>
        <source>Minutes</source>
        <translation>Minutes</translation>
    </message>
    <message>
        <source>Minutes between cleans, 1 to 99</source>
        <translation>Minutes entre deux nettoyages, de 1 à 99</translation>
    </message>
    <message>
        <source>Up</source>
        <translation>Augmenter</translation>
    </message>
    <message>
        <source>Down</source>
        <translation>Diminuer</translation>
    </message>
</context>
<context>
    <name>TTitleBar</name>
    <message>
        <source>Minimise</source>
        <translation>Réduire</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Fermer</translation>
    </message>
</context>
<context>
    <name>TfrmBrimvale</name>
    <message>
        <source>Empty Documents Menu</source>
        <translation>Vider les documents récents</translation>
    </message>
    <message>
        <source>Empty Recycling Bin</source>
        <translation>Vider la corbeille</translation>
    </message>
    <message>
        <source>No Confirmation</source>
        <translation>Sans confirmation</translation>
    </message>
    <message>
        <source>No Progress Dialog</source>
        <translation>Sans fenêtre de progression</translation>
    </message>
    <message>
        <source>No Sound</source>
        <translation>Sans son</translation>
    </message>
    <message>
        <source>When to empty selected items::</source>
        <translation>Quand vider la sélection :</translation>
    </message>
    <message>
        <source>Double-click of system tray icon</source>
        <translation>Double-clic sur l’icône</translation>
    </message>
    <message>
        <source>Every:</source>
        <translation>Cycle</translation>
    </message>
    <message>
        <source>minute(s)</source>
        <translation>minute(s)</translation>
    </message>
    <message>
        <source>&amp;Okay</source>
        <translation>&amp;OK</translation>
    </message>
    <message>
        <source>&amp;Cancel</source>
        <translation>A&amp;nnuler</translation>
    </message>
    <message>
        <source>Apply</source>
        <translation>Valider</translation>
    </message>
    <message>
        <source>&amp;File</source>
        <translation>&amp;Fichier</translation>
    </message>
    <message>
        <source>Empty Recent &amp;Docs</source>
        <translation>Vider les &amp;documents récents</translation>
    </message>
    <message>
        <source>Empty &amp;Recycling Bin</source>
        <translation>Vider la &amp;corbeille</translation>
    </message>
    <message>
        <source>Empty &amp;Both</source>
        <translation>Vider les d&amp;eux</translation>
    </message>
    <message>
        <source>E&amp;xit</source>
        <translation>&amp;Quitter</translation>
    </message>
    <message>
        <source>&amp;Help</source>
        <translation>&amp;Aide</translation>
    </message>
    <message>
        <source>&amp;About</source>
        <translation>À &amp;propos</translation>
    </message>
    <message>
        <source>&amp;Options</source>
        <translation>&amp;Options</translation>
    </message>
    <message>
        <source>Already Empty</source>
        <translation>Déjà vide</translation>
    </message>
</context>
</TS>
