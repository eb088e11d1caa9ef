import { appConfig } from '../../../config';
import { useLocale } from '../../../i18n';
import { agentDocLinks, agentDocLinkUrl, type AgentDocLinkName } from '../model/agentDocLinks';

/** The documentation link of an agent page, or null when this platform has none. */
export function useAgentDocLink(name: AgentDocLinkName): string | null {
  const { locale } = useLocale();
  return agentDocLinkUrl(agentDocLinks[name], { docDomain: appConfig.docDomain, locale, international: appConfig.isCorvantaPlatform });
}
