<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="pt_BR">
<context>
    <name>CommandOutcome</name>
    <message>
        <source>the running copy took the command but gave no outcome</source>
        <translation>a instância em execução aceitou o comando, mas não informou o resultado</translation>
    </message>
    <message>
        <source>the running copy did not end</source>
        <translation>a instância em execução não foi encerrada</translation>
    </message>
    <message>
        <source>the running copy ended before it finished the command</source>
        <translation>a instância em execução foi encerrada antes de concluir o comando</translation>
    </message>
    <message>
        <source>the running copy does not answer</source>
        <translation>a instância em execução não responde</translation>
    </message>
    <message>
        <source>no running copy could be reached</source>
        <translation>não foi possível contatar nenhuma instância em execução</translation>
    </message>
    <message>
        <source>error %1</source>
        <translation>erro %1</translation>
    </message>
    <message>
        <source>removed 1 item from the trash</source>
        <translation>1 item removido da lixeira</translation>
    </message>
    <message numerus="yes">
        <source>removed %1 items from the trash</source>
        <translation>
            <numerusform>%1 item removido da lixeira</numerusform>
            <numerusform>%1 itens removidos da lixeira</numerusform>
        </translation>
    </message>
    <message>
        <source>1 file or folder</source>
        <translation>1 arquivo ou pasta</translation>
    </message>
    <message numerus="yes">
        <source>%1 files and folders</source>
        <translation>
            <numerusform>%1 arquivo ou pasta</numerusform>
            <numerusform>%1 arquivos e pastas</numerusform>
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
        <translation>1 lista de documentos recentes esvaziada</translation>
    </message>
    <message numerus="yes">
        <source>emptied %1 recent-documents lists</source>
        <translation>
            <numerusform>%1 lista de documentos recentes esvaziada</numerusform>
            <numerusform>%1 listas de documentos recentes esvaziadas</numerusform>
        </translation>
    </message>
    <message>
        <source> (1 entry cleared)</source>
        <translation> (1 entrada apagada)</translation>
    </message>
    <message numerus="yes">
        <source> (%1 entries cleared)</source>
        <translation>
            <numerusform> (%1 entrada apagada)</numerusform>
            <numerusform> (%1 entradas apagadas)</numerusform>
        </translation>
    </message>
    <message>
        <source>left the recent documents as they were</source>
        <translation>documentos recentes mantidos como estavam</translation>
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
        <translation>a lixeira não foi esvaziada: a resposta à pergunta foi Não</translation>
    </message>
    <message>
        <source>the empty was stopped before the end; the rest stays in the trash</source>
        <translation>o esvaziamento foi interrompido antes do fim; o restante continua na lixeira</translation>
    </message>
    <message>
        <source>an empty was already under way; the trash was not emptied</source>
        <translation>um esvaziamento já estava em andamento; a lixeira não foi esvaziada</translation>
    </message>
    <message>
        <source>the program ended before it emptied the trash</source>
        <translation>o programa foi encerrado antes de esvaziar a lixeira</translation>
    </message>
    <message>
        <source>1 item could not be deleted</source>
        <translation>1 item não pôde ser excluído</translation>
    </message>
    <message numerus="yes">
        <source>%1 items could not be deleted</source>
        <translation>
            <numerusform>%1 item não pôde ser excluído</numerusform>
            <numerusform>%1 itens não puderam ser excluídos</numerusform>
        </translation>
    </message>
    <message>
        <source>could not delete %1</source>
        <translation>não foi possível excluir %1</translation>
    </message>
    <message>
        <source>the recent documents were not cleared: the program was ending</source>
        <translation>os documentos recentes não foram apagados: o programa estava sendo encerrado</translation>
    </message>
    <message numerus="yes">
        <source>%1 recent-documents lists could not be cleared</source>
        <translation>
            <numerusform>%1 lista de documentos recentes não pôde ser esvaziada</numerusform>
            <numerusform>%1 listas de documentos recentes não puderam ser esvaziadas</numerusform>
        </translation>
    </message>
    <message>
        <source>could not clear %1</source>
        <translation>não foi possível esvaziar %1</translation>
    </message>
</context>
<context>
    <name>EmptyTrash</name>
    <message>
        <source>Empty Trash</source>
        <translation>Esvaziar lixeira</translation>
    </message>
    <message>
        <source>Deleting items: %1 done</source>
        <translation>Excluindo itens: %1 concluídos</translation>
    </message>
    <message>
        <source>Deleting items: %1 of %2</source>
        <translation>Excluindo itens: %1 de %2</translation>
    </message>
    <message>
        <source>Are you sure you want to permanently delete all items in the trash?</source>
        <translation>Tem certeza de que deseja excluir permanentemente todos os itens da lixeira?</translation>
    </message>
    <message>
        <source>Are you sure you want to permanently delete the 1 item in the trash?</source>
        <translation>Tem certeza de que deseja excluir permanentemente o único item da lixeira?</translation>
    </message>
    <message numerus="yes">
        <source>Are you sure you want to permanently delete all %1 items in the trash?</source>
        <translation>
            <numerusform>Tem certeza de que deseja excluir permanentemente %1 item da lixeira?</numerusform>
            <numerusform>Tem certeza de que deseja excluir permanentemente todos os %1 itens da lixeira?</numerusform>
        </translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Cancelar</translation>
    </message>
    <message>
        <source>Stopping after the current item...</source>
        <translation>Parando após o item atual…</translation>
    </message>
    <message>
        <source>1 item could not be deleted.</source>
        <translation>1 item não pôde ser excluído.</translation>
    </message>
    <message numerus="yes">
        <source>%1 items could not be deleted.</source>
        <translation>
            <numerusform>%1 item não pôde ser excluído.</numerusform>
            <numerusform>%1 itens não puderam ser excluídos.</numerusform>
        </translation>
    </message>
    <message>
        <source>Some files could not be deleted.</source>
        <translation>Alguns arquivos não puderam ser excluídos.</translation>
    </message>
    <message>
        <source>error %1</source>
        <translation>erro %1</translation>
    </message>
    <message>
        <source>1 file or folder removed</source>
        <translation>1 arquivo ou pasta removido</translation>
    </message>
    <message numerus="yes">
        <source>%1 files and folders removed</source>
        <translation>
            <numerusform>%1 arquivo ou pasta removido</numerusform>
            <numerusform>%1 arquivos e pastas removidos</numerusform>
        </translation>
    </message>
    <message>
        <source>, %1 freed</source>
        <translation>, %1 liberados</translation>
    </message>
    <message>
        <source>Are you sure you want to permanently delete the 1 item in the trash, a folder, with everything in it?</source>
        <translation>Tem certeza de que deseja excluir permanentemente o único item da lixeira, uma pasta, com todo o seu conteúdo?</translation>
    </message>
</context>
<context>
    <name>ErrorReport</name>
    <message>
        <source>Unknown error</source>
        <translation>Erro desconhecido</translation>
    </message>
    <message>
        <source>Invalid variant operation</source>
        <translation>Operação de variante inválida</translation>
    </message>
    <message>
        <source>Invalid variant type conversion</source>
        <translation>Conversão de tipo de variante inválida</translation>
    </message>
</context>
<context>
    <name>LinuxShell</name>
    <message>
        <source>Trash emptied</source>
        <translation>Lixeira esvaziada</translation>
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
        <translation>Sobre o Brimvale</translation>
    </message>
    <message>
        <source>Version Information</source>
        <translation>Informações da versão</translation>
    </message>
    <message>
        <source>Version:                2.0</source>
        <translation>Versão:                 2.0</translation>
    </message>
    <message>
        <source>Build Date:            June 14, 2004</source>
        <translation>Compilado em:      14 de junho de 2004</translation>
    </message>
    <message>
        <source>Support Information</source>
        <translation>Suporte</translation>
    </message>
    <message>
        <source>Web site:</source>
        <translation>Site:</translation>
    </message>
    <message>
        <source>E-mail:</source>
        <translation>E-mail:</translation>
    </message>
    <message>
        <source>&amp;Read Me</source>
        <translation>&amp;Leia-me</translation>
    </message>
    <message>
        <source>&amp;Close</source>
        <translation>&amp;Fechar</translation>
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
        <translation>Minutos entre limpezas, de 1 a 99</translation>
    </message>
    <message>
        <source>Up</source>
        <translation>Aumentar</translation>
    </message>
    <message>
        <source>Down</source>
        <translation>Diminuir</translation>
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
        <translation>Fechar</translation>
    </message>
</context>
<context>
    <name>TfrmBrimvale</name>
    <message>
        <source>Empty Documents Menu</source>
        <translation>Esvaziar documentos recentes</translation>
    </message>
    <message>
        <source>Empty Recycling Bin</source>
        <translation>Esvaziar lixeira</translation>
    </message>
    <message>
        <source>No Confirmation</source>
        <translation>Sem confirmação</translation>
    </message>
    <message>
        <source>No Progress Dialog</source>
        <translation>Sem janela de progresso</translation>
    </message>
    <message>
        <source>No Sound</source>
        <translation>Sem som</translation>
    </message>
    <message>
        <source>When to empty selected items::</source>
        <translation>Quando esvaziar os itens marcados:</translation>
    </message>
    <message>
        <source>Double-click of system tray icon</source>
        <translation>Clique duplo no ícone</translation>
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
        <translation>&amp;OK</translation>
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
        <translation>&amp;Arquivo</translation>
    </message>
    <message>
        <source>Empty Recent &amp;Docs</source>
        <translation>Esvaziar &amp;documentos recentes</translation>
    </message>
    <message>
        <source>Empty &amp;Recycling Bin</source>
        <translation>Esvaziar &amp;lixeira</translation>
    </message>
    <message>
        <source>Empty &amp;Both</source>
        <translation>Esvaziar &amp;ambos</translation>
    </message>
    <message>
        <source>E&amp;xit</source>
        <translation>&amp;Sair</translation>
    </message>
    <message>
        <source>&amp;Help</source>
        <translation>Aj&amp;uda</translation>
    </message>
    <message>
        <source>&amp;About</source>
        <translation>&amp;Sobre</translation>
    </message>
    <message>
        <source>&amp;Options</source>
        <translation>&amp;Opções</translation>
    </message>
    <message>
        <source>Already Empty</source>
        <translation>Já está vazia</translation>
    </message>
</context>
</TS>
