import { lazy, Suspense } from 'react';

import { useLocale } from '../../../i18n';
import { LoadingStateCard } from '../../../ui';
import { UsageStatsConsole } from '../../billing';
import { McpServerConsole } from '../../mcp-management';
import { LazySkillsConsole } from '../../skill-management';
import type { SettingsSection } from '../model/sections';
import { GeneralPanel } from './GeneralPanel';

// Each heavy section (code highlighting, the editor, the chart) is a chunk of its own.
const ClientsPanel = lazy(async () => ({ default: (await import('./ClientsPanel')).ClientsPanel }));
const DeveloperToolsPanel = lazy(async () => ({ default: (await import('./DeveloperToolsPanel')).DeveloperToolsPanel }));

function SectionFallback() {
  const { t } = useLocale('common');
  return <LoadingStateCard title={t('storeFeedbackOptions.loading')} />;
}

export function SettingsSectionContent({ section }: { section: SettingsSection }) {
  let content;
  switch (section) {
    case 'general':
      return <GeneralPanel />;
    case 'developerTools':
      content = <DeveloperToolsPanel />;
      break;
    case 'clients':
      content = <ClientsPanel />;
      break;
    case 'mcpServers':
      content = <McpServerConsole showSwitch={false} />;
      break;
    case 'skills':
      content = <LazySkillsConsole embedded />;
      break;
    case 'tokenStats':
    default:
      content = <UsageStatsConsole />;
  }
  return <Suspense fallback={<SectionFallback />}>{content}</Suspense>;
}
