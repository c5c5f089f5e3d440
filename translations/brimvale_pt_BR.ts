<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="pt_BR">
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
